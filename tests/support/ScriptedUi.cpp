/*
 * The constructor installs this object as the current UiServices and the destructor restores the
 * previous one, so nested instances must end in reverse order of creation. Every call is appended
 * to pokazane with its kind, and answers are taken from the front of the queues. Time is simulated
 * by teraz and tick, which only wait moves.
 */
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace rpr::test {

ScriptedUi::ScriptedUi() { poprzednie_ = UstawUiServices(this); }
ScriptedUi::~ScriptedUi() { UstawUiServices(poprzednie_); }

std::vector<Pokazane> ScriptedUi::okna() const {
    std::vector<Pokazane> wynik;
    for (const auto& p : pokazane)
        if (p.rodzaj == QLatin1String("box")) wynik.push_back(p);
    return wynik;
}

QStringList ScriptedUi::teksty() const {
    QStringList wynik;
    for (const auto& p : pokazane) wynik << p.tekst;
    return wynik;
}

void ScriptedUi::wyczysc() { pokazane.clear(); }

int ScriptedUi::messageBox(const QString& text, const QString& caption, int flags) {
    pokazane.push_back({QStringLiteral("box"), text, caption, flags});
    if (!odpowiedzi.empty()) {
        const int odp = odpowiedzi.front();
        odpowiedzi.pop_front();
        return odp;
    }
    // A box whose only button is OK needs no answer. Any other button set without a queued answer
    // fails the test, but still returns the same OdpowiedzBezUzytkownika fallback.
    if ((flags & mb::ButtonMask) != mb::Ok)
        ADD_FAILURE() << "No scripted answer for box \"" << caption.toStdString() << "\": " << text.toStdString();
    return OdpowiedzBezUzytkownika(flags);
}

bool ScriptedUi::inputBox(const QString& caption, const QString& prompt, QString& value) {
    pokazane.push_back({QStringLiteral("input"), prompt, caption});
    // An empty queue fails the test and answers as cancel. A queued nullopt cancels without
    // failing.
    if (wpisy.empty()) {
        ADD_FAILURE() << "No scripted answer for input \"" << caption.toStdString() << "\"";
        return false;
    }
    auto odp = wpisy.front();
    wpisy.pop_front();
    if (!odp) return false;
    value = *odp;
    return true;
}

void ScriptedUi::balloonHint(QObject* anchor, RodzajDymka kind, const QString& title, const QString& text, int ms) {
    // Kind and duration share one number: kind 2 with 3000 ms is stored as 203000. This stays
    // readable only while ms is below 100000.
    pokazane.push_back({QStringLiteral("balloon"), text, title, static_cast<int>(kind) * 100000 + ms, anchor});
}

QString ScriptedUi::zPlikow(const QString& rodzaj, const QString& caption, const QString& dir) {
    pokazane.push_back({rodzaj, dir, caption});
    // An empty queue answers with an empty string, the same as cancel, and does not fail the test.
    if (pliki.empty()) return {};
    QString odp = pliki.front();
    pliki.pop_front();
    return odp;
}

QString ScriptedUi::openFileName(const QString& caption, const QString& dir, const QString&) {
    return zPlikow(QStringLiteral("open"), caption, dir);
}

QStringList ScriptedUi::openFileNames(const QString& caption, const QString& dir, const QString&) {
    pokazane.push_back({QStringLiteral("openMany"), dir, caption});
    if (listyPlikow.empty()) return {};
    QStringList odp = listyPlikow.front();
    listyPlikow.pop_front();
    return odp;
}

QString ScriptedUi::saveFileName(const QString& caption, const QString& path, const QString&) {
    return zPlikow(QStringLiteral("save"), caption, path);
}

QString ScriptedUi::folderName(const QString& caption, const QString& dir) {
    return zPlikow(QStringLiteral("folder"), caption, dir);
}

bool ScriptedUi::openUrl(const QUrl& url) {
    pokazane.push_back({QStringLiteral("url"), url.toString()});
    otwarteUrl.push_back(url);
    return wynikUrl;
}

bool ScriptedUi::composeMail(const Wiadomosc& mail) {
    pokazane.push_back({QStringLiteral("mail"), mail.temat});
    maile.push_back(mail);
    return true;
}

void ScriptedUi::beep() { pokazane.push_back({QStringLiteral("beep")}); }

// Nothing sleeps here: both fake clocks move forward by ms and pending events run, so timed code
// proceeds at once.
void ScriptedUi::wait(int ms) {
    tick += ms;
    teraz = teraz.addMSecs(ms);
    QCoreApplication::processEvents();
}

}  // namespace rpr::test
