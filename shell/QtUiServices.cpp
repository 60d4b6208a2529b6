/*
 * Puts the UI services on Qt widgets: message and input boxes, hints, file dialogs, mail, cursor
 * and simulated keys. Each modal dialog takes the active window as its parent and afterwards
 * passes that window to ActivateAgain. Every file dialog gets its start folder from startPath,
 * which calls the callback given to setDefaultFolder each time, so the folder it returns is read
 * at the moment the dialog opens. Mail goes to xdg-email when there are attachments and the tool
 * is found, otherwise to a mailto: link.
 */
#include "shell/QtUiServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QUrlQuery>
#include <QWidget>

#include "shell/BalloonHint.h"
#include "shell/FormaBazowa.h"

namespace rpr {

namespace {
// The active window, or nullptr when none is active; dialogs then open without a parent.
QWidget* rodzic() { return QApplication::activeWindow(); }

// One possible button: the result code returned when it is clicked, its Polish caption (UTF-8) and
// the role Qt uses for placement and Escape.
struct Przycisk {
    int kod;
    const char* tekst;
    QMessageBox::ButtonRole rola;
};
}  // namespace

// Turns the icon and button bits of `flags` into a QMessageBox and returns the result code of the
// button clicked.
int QtUiServices::messageBox(const QString& text, const QString& caption, int flags) {
    QMessageBox box(rodzic());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & mb::IconMask) {
        case mb::IconStop: box.setIcon(QMessageBox::Critical); break;
        case mb::IconQuestion: box.setIcon(QMessageBox::Question); break;
        case mb::IconExclamation: box.setIcon(QMessageBox::Warning); break;
        case mb::IconInformation: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    static const Przycisk ok{mrOk, "OK", QMessageBox::AcceptRole};
    static const Przycisk anuluj{mrCancel, "Anuluj", QMessageBox::RejectRole};
    static const Przycisk tak{mrYes, "Tak", QMessageBox::YesRole};
    static const Przycisk nie{mrNo, "Nie", QMessageBox::NoRole};
    static const Przycisk przerwij{mrAbort, "Przerwij", QMessageBox::RejectRole};
    static const Przycisk ponow{mrRetry, "Ponów", QMessageBox::AcceptRole};
    static const Przycisk ignoruj{mrIgnore, "Ignoruj", QMessageBox::AcceptRole};
    std::vector<Przycisk> przyciski;
    switch (flags & mb::ButtonMask) {
        case mb::OkCancel: przyciski = {ok, anuluj}; break;
        case mb::AbortRetryIgnore: przyciski = {przerwij, ponow, ignoruj}; break;
        case mb::YesNoCancel: przyciski = {tak, nie, anuluj}; break;
        case mb::YesNo: przyciski = {tak, nie}; break;
        case mb::RetryCancel: przyciski = {ponow, anuluj}; break;
        default: przyciski = {ok}; break;
    }
    // DefButton3 is tested first, so it wins when both bits are set. An index past the last
    // button, e.g. DefButton3 with OK alone, leaves no default button.
    const int domyslny = (flags & mb::DefButton3) ? 2 : (flags & mb::DefButton2) ? 1 : 0;
    // Pairs each added button with its code, because the answer is found by comparing the clicked
    // button's pointer.
    std::vector<std::pair<QAbstractButton*, int>> mapa;
    for (size_t i = 0; i < przyciski.size(); ++i) {
        QPushButton* b = box.addButton(QString::fromUtf8(przyciski[i].tekst), przyciski[i].rola);
        mapa.emplace_back(b, przyciski[i].kod);
        if (static_cast<int>(i) == domyslny) box.setDefaultButton(b);
    }
    // A QPointer, so a parent destroyed while the box runs reads as nullptr instead of dangling.
    const QPointer<QWidget> below = box.parentWidget();
    box.exec();
    ActivateAgain(below);
    for (const auto& [b, kod] : mapa)
        if (box.clickedButton() == b) return kod;
    // No listed button was clicked (e.g. the box closed another way); the answer then comes from
    // OdpowiedzBezUzytkownika for these flags.
    return OdpowiedzBezUzytkownika(flags);
}

// `value` is both the initial text and the result; it changes only when the user confirms.
bool QtUiServices::inputBox(const QString& caption, const QString& prompt, QString& value) {
    bool ok = false;
    const QPointer<QWidget> below = rodzic();
    const QString wynik = QInputDialog::getText(below, caption, prompt, QLineEdit::Normal, value, &ok);
    ActivateAgain(below);
    if (ok) value = wynik;
    return ok;
}

// A tray icon anchor shows a system notification; any other anchor uses the shared BalloonHint at
// the anchor widget. A non-widget anchor casts to nullptr.
void QtUiServices::balloonHint(QObject* anchor, RodzajDymka kind, const QString& title, const QString& text, int ms) {
    if (auto* ikona = qobject_cast<QSystemTrayIcon*>(anchor)) {
        const auto rodzaj = kind == RodzajDymka::Blad          ? QSystemTrayIcon::Critical
                            : kind == RodzajDymka::Ostrzezenie ? QSystemTrayIcon::Warning
                                                               : QSystemTrayIcon::Information;
        ikona->showMessage(title, text, rodzaj, ms);
        return;
    }
    // An empty title and text together mean "hide the hint".
    if (title.isEmpty() && text.isEmpty()) {
        BalloonHint::shared().hide();
        return;
    }
    BalloonHint::shared().showAt(qobject_cast<QWidget*>(anchor), kind, title, text, ms);
    // Errors and information beep; warnings stay silent.
    if (kind != RodzajDymka::Ostrzezenie) beep();
}

// A path with a slash, backslash or an absolute form is taken as given. Otherwise the bare name
// goes into the default folder when that exists on disk, else into home. Example: "raport.csv"
// with an existing default "/dane/eksport" gives "/dane/eksport/raport.csv"; the same with a
// missing folder gives "<home>/raport.csv"; an empty path gives the folder itself.
QString DialogStartPath(const QString& path, const QString& defaultFolder, const QString& home) {
    const QString p = path.trimmed();
    if (!p.isEmpty() && (QDir::isAbsolutePath(p) || p.contains(QLatin1Char('/')) || p.contains(QLatin1Char('\\'))))
        return p;
    const QString folder = !defaultFolder.trimmed().isEmpty() && QDir(defaultFolder.trimmed()).exists()
                               ? defaultFolder.trimmed()
                               : home;
    return p.isEmpty() ? folder : QDir(folder).filePath(p);
}

void QtUiServices::setDefaultFolder(std::function<QString()> folder) { defaultFolder_ = std::move(folder); }

QString QtUiServices::startPath(const QString& path) const {
    return DialogStartPath(path, defaultFolder_ ? defaultFolder_() : QString(), QDir::homePath());
}

QString QtUiServices::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(rodzic(), caption, startPath(dir), filter);
}

QStringList QtUiServices::openFileNames(const QString& caption, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileNames(rodzic(), caption, startPath(dir), filter);
}

QString QtUiServices::saveFileName(const QString& caption, const QString& path, const QString& filter) {
    return QFileDialog::getSaveFileName(rodzic(), caption, startPath(path), filter);
}

QString QtUiServices::folderName(const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(rodzic(), caption, startPath(dir));
}

bool QtUiServices::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

QUrl AdresMailto(const Wiadomosc& mail) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    QStringList adresy;
    // Each address is trimmed and percent-encoded except "@"; addresses are joined with commas.
    for (const QString& a : mail.do_) adresy << QString::fromLatin1(QUrl::toPercentEncoding(a.trimmed(), "@"));
    // The path is passed as already encoded.
    url.setPath(adresy.join(QLatin1Char(',')), QUrl::StrictMode);
    QUrlQuery zapytanie;
    if (!mail.temat.isEmpty())
        zapytanie.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(mail.temat)));
    if (!mail.tresc.isEmpty())
        zapytanie.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(mail.tresc)));
    if (!zapytanie.isEmpty()) url.setQuery(zapytanie.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

// Options come first and the addresses last; empty addresses and ones starting with "-" are
// dropped, so none is read as an option.
QStringList ArgumentyXdgEmail(const Wiadomosc& mail) {
    QStringList a{QStringLiteral("--utf8")};
    if (!mail.temat.isEmpty()) a << QStringLiteral("--subject") << mail.temat;
    if (!mail.tresc.isEmpty()) a << QStringLiteral("--body") << mail.tresc;
    for (const QString& z : mail.zalaczniki) a << QStringLiteral("--attach") << z;
    for (const QString& d : mail.do_)
        if (!d.trimmed().isEmpty() && !d.trimmed().startsWith(QLatin1Char('-'))) a << d.trimmed();
    return a;
}

bool QtUiServices::composeMail(const Wiadomosc& mail) {
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    // Only a message with attachments and a found xdg-email starts the process; the result tells
    // whether it started, not whether mail was sent.
    if (!mail.zalaczniki.isEmpty() && !xdg.isEmpty()) return QProcess::startDetached(xdg, ArgumentyXdgEmail(mail));
    // Without xdg-email, attachments are dropped, since a mailto: link carries none.
    return QDesktopServices::openUrl(AdresMailto(mail));
}

void QtUiServices::beep() { QApplication::beep(); }

QDateTime QtUiServices::now() { return QDateTime::currentDateTime(); }

qint64 QtUiServices::tickMs() { return ZegarMonotonicznyMs(); }
void QtUiServices::wait(int ms) { CzekajPrzetwarzajac(ms); }

// Turning busy on replaces the top override cursor instead of pushing another. Turning it off pops
// every override cursor on the stack, so one call ends the busy state however many times it was
// set.
void QtUiServices::setBusyCursor(bool busy) {
    if (busy) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
}

// Sends a key press and release to the focused widget. Codes other than the five mapped are
// ignored, as is the call when nothing has the focus.
void QtUiServices::pressKey(int virtualKey) {
    QWidget* cel = QApplication::focusWidget();
    if (!cel) return;
    int klawisz = 0;
    switch (virtualKey) {
        case 35: klawisz = Qt::Key_End; break;
        case 36: klawisz = Qt::Key_Home; break;
        case 13: klawisz = Qt::Key_Return; break;
        case 27: klawisz = Qt::Key_Escape; break;
        case 9: klawisz = Qt::Key_Tab; break;
        default: return;
    }
    QKeyEvent wcisniety(QEvent::KeyPress, klawisz, Qt::NoModifier);
    QApplication::sendEvent(cel, &wcisniety);
    QKeyEvent puszczony(QEvent::KeyRelease, klawisz, Qt::NoModifier);
    QApplication::sendEvent(cel, &puszczony);
}

}  // namespace rpr
