#pragma once

// The environment of both programs on a small generated company: the default data folder with
// the shipped databases, the main one filled, the start modules created and every window
// registered. zave() picks the edition (true: with devices).
#include <gtest/gtest.h>

#include <QLocale>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

#include "core/UiServices.h"
#include "devices/FunkcjaUrzadzenZave.h"
#include "support/ScriptedUi.h"
#include "support/TestEnv.h"

namespace rpr {
class TGlowneForm;
}

namespace rpr::test {

// Answers every box as a user who presses Esc would (or Yes to every question with `tak`), and
// cancels every input.
class UiBezPytan : public ScriptedUi {
public:
    bool tak = false;
    int messageBox(const QString& text, const QString& caption, int flags) override {
        const int przyciski = flags & mb::ButtonMask;
        const bool pytanie = przyciski == mb::YesNo || przyciski == mb::YesNoCancel;
        if (odpowiedzi.empty()) odpowiedzi.push_back(tak && pytanie ? mrYes : OdpowiedzBezUzytkownika(flags));
        return ScriptedUi::messageBox(text, caption, flags);
    }
    bool inputBox(const QString& caption, const QString&, QString&) override {
        pokazane.push_back({QStringLiteral("input"), QString(), caption});
        return false;
    }
};

class OknaNaFirmieBaza : public ::testing::Test {
protected:
    virtual bool zave() const = 0;
    TestEnv env;
    UiBezPytan ui;
    QByteArray dom = qgetenv("HOME");
    QLocale jezyk;
    std::unique_ptr<FunkcjaUrzadzenZave> urzadzenia;

    void SetUp() override;
    void TearDown() override;
    // The main window as the program shows it after the login (no version check); 0: the
    // primary screen's width.
    static TGlowneForm* pokazGlowneOkno(int szerokoscEkranu = 0);

    // Runs `otworz`, which shows a window modally, and `zrob` in that window once it is up; with
    // `zamykajInne` every window that comes up over it meanwhile is closed, and so is the window
    // itself when `zrob` left it open. Whether the window came up.
    static bool wOknie(const std::function<void()>& otworz,
                       const std::function<void(QWidget*)>& zrob, bool zamykajInne = false);
    // Embeds the list `lista` and opens from it, one in another, the windows its `akcje` open
    // (each action found in the window the one before opened); `zrob` runs in the last one. Each
    // window still open afterwards is refused.
    static void przezAkcje(const char* lista, const std::vector<const char*>& akcje,
                           const std::function<void(QWidget*)>& zrob);
    // The first value of a query on the main database, as text.
    static QString sql(const QString& zapytanie);
};

// The main window shown as after the login, every window running its own modal loop.
class OknaZGlownymOknem : public OknaNaFirmieBaza {
protected:
    TGlowneForm* glowne = nullptr;

    void SetUp() override;
    void TearDown() override;

private:
    std::function<int(QDialog&)> poprzedni_;
};

// Parameterised by the edition alone.
class OknaNaFirmie : public OknaNaFirmieBaza, public ::testing::WithParamInterface<bool> {
protected:
    bool zave() const override { return GetParam(); }
};

}  // namespace rpr::test
