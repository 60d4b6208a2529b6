// Enter in a memo that holds a name or a description typed on one line, as a clerk types it, on a
// generated company: Enter leaves the memo for the next control and what is saved holds no line
// break from it. In the fiscal memory replacement Enter leaves the date for the next control.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "OknaNaFirmie.h"
#include "core/Uprawnienia.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "shell/db/DateEdit.h"
#include "support/Klawisze.h"

using namespace rpr;

namespace {

class EnterMovesOn : public test::OknaZGlownymOknem {
protected:
    bool zave() const override { return true; }

    // Focuses `control` of `window` as Tab reaches it.
    static QWidget* reach(QWidget* window, const char* control) {
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(control));
        if (!w) {
            ADD_FAILURE() << "no control " << control;
            return nullptr;
        }
        QApplication::setActiveWindow(window);
        w->setFocus(Qt::TabFocusReason);
        return w;
    }
    static QString focused() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};

// What a clerk types into a memo before Enter, and where it is saved.
struct MemoCase {
    const char* window;
    const char* memo;
    const char* text;
    const char* stored;                     // the saved value's query (%1: the device)
    std::function<void()> open;             // shows the window
    std::function<void(QWidget*)> prepare;  // what the save needs typed first
    std::function<void()> save;             // the clerk's keys of the save
};

void ctrlEnter() { test::kliknij(Qt::Key_Return, Qt::ControlModifier); }

TEST_F(EnterMovesOn, EnterLeavesTheMemoAndSavesNoLineBreak) {
    PrawaUzytkownika = {true, true, true, true, true, true, true};
    ui.tak = true;  // a question on the way answered Yes
    const qint64 device = sql(QStringLiteral("SELECT min(ID) FROM TUrzadzenia WHERE Status = 1")).toLongLong();
    ASSERT_GT(device, 0);
    const auto fromList = [](const char* list) {
        return [list] {
            QWidget* l = WindowRegistry::global().embed(QString::fromLatin1(list));
            QCoreApplication::processEvents();
            ASSERT_TRUE(l);
            QApplication::setActiveWindow(l->window());
            test::kliknij(Qt::Key_Insert);
        };
    };
    // The code typed, and Enter: the focus goes on to the name.
    const auto code = [](const char* editor, const char* text, const char* next) {
        return [=](QWidget* w) {
            auto* kod = qobject_cast<QLineEdit*>(reach(w, editor));
            ASSERT_TRUE(kod);
            kod->selectAll();
            QTest::keyClicks(kod, QString::fromLatin1(text));
            if (next) {
                test::kliknij(Qt::Key_Return);
                EXPECT_EQ(focused(), QLatin1String(next));
            }
        };
    };
    const MemoCase cases[] = {
        {"TFormFirma", "DBMemoNazwaFirmy", "Firma od Entera",
         "SELECT NazwaFirmy FROM TFirmy WHERE Kodfirmy = 'ENTERNAZWA'", fromList("TFormListaFirm"),
         code("DBEditKodFirmy", "ENTERNAZWA", "DBMemoNazwaFirmy"), ctrlEnter},
        {"TFormTowar", "DBMemoNazwa", "Towar od Entera",
         "SELECT Nazwa FROM TTowary WHERE KodTowaru = 'ENT-1'", fromList("TFormListaTowarow"),
         code("DBEditKodTowaru", "ENT-1", nullptr), ctrlEnter},
        // "Tak" reached by Tab and pressed with Enter.
        {"TFormLikwidacjaUrzadzenia", "MemoPrzLikwidacji", "Spalony zasilacz",
         "SELECT PrzLikwidacji FROM TUrzadzenia WHERE ID = %1",
         [this, device] { WindowRegistry::global().run(QStringLiteral("TFormLikwidacjaUrzadzenia"), glowne, {device}); },
         {},
         [] {
             for (int i = 0; i < 10 && focused() != QLatin1String("btTak"); ++i) test::kliknij(Qt::Key_Tab);
             test::kliknij(Qt::Key_Return);
         }},
    };
    for (const MemoCase& c : cases) {
        SCOPED_TRACE(c.window);
        QString shown, after;
        QPointer<QWidget> window;
        ASSERT_TRUE(wOknie(c.open,
                           [&](QWidget* w) {
                               window = w;
                               if (c.prepare) c.prepare(w);
                               if (!reach(w, c.memo)) return;
                               test::napisz(QString::fromUtf8(c.text));
                               test::kliknij(Qt::Key_Return);
                               after = focused();
                               shown = w->findChild<QPlainTextEdit*>(QString::fromLatin1(c.memo))->toPlainText();
                               c.save();
                           },
                           true));
        EXPECT_NE(after, QLatin1String(c.memo)) << "Enter left the memo";
        EXPECT_EQ(shown, QString::fromUtf8(c.text));
        EXPECT_FALSE(window && window->isVisible()) << "saved and closed";
        EXPECT_EQ(sql(QString::fromLatin1(c.stored).replace(QLatin1String("%1"), QString::number(device))),
                  QString::fromUtf8(c.text));
        for (const char* list : {"FormListaFirm", "FormListaTowarow"})
            if (QWidget* l = glowne->findChild<QWidget*>(QString::fromLatin1(list))) l->close();
        QCoreApplication::processEvents();
    }
}

// The fiscal memory replacement: Enter leaves the read-out date for the new unique number, where
// the next typing lands, and Ctrl+Enter replaces the memory of the list's current register.
TEST_F(EnterMovesOn, EnterLeavesTheReadOutDateOfTheMemoryReplacement) {
    PrawaUzytkownika = {true, true, true, true, true, true, true};
    QWidget* lista = WindowRegistry::global().embed(QStringLiteral("TFrmListaKasTC"));
    QCoreApplication::processEvents();
    ui.odpowiedzi.push_back(mrOk);  // "Czy napewno chcesz dokonać wymiany pamięci fisklanej!!!"
    ASSERT_TRUE(wOknie([&] { WindowRegistry::global().run(QStringLiteral("TFormWymianaModulu"), glowne); },
                       [&](QWidget* w) {
                           auto* data = qobject_cast<QLineEdit*>(reach(w, "DBDateEditDataOdczytu"));
                           ASSERT_TRUE(data);
                           data->selectAll();
                           QTest::keyClicks(data, QStringLiteral("14.11.2025"));
                           test::kliknij(Qt::Key_Return);
                           EXPECT_EQ(focused(), QLatin1String("DBEditNowyNrUn"));
                           test::napisz(QStringLiteral("ZZZ12345678"));
                           EXPECT_EQ(data->text(), QLatin1String("14.11.2025"));
                           ctrlEnter();
                       },
                       true));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM kasy WHERE NrUnikatowy = 'ZZZ12345678'")), QLatin1String("1"));
    if (lista) lista->close();
    QCoreApplication::processEvents();
}

}  // namespace
