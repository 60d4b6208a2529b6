/*
 * Exercises QtUiServices and the helpers beside it: message boxes built from a flags value, mailto
 * and xdg-email arguments built from a Wiadomosc, the shared balloon hint, the folder a file
 * dialog starts in, and loading Polish Qt texts. The later tests check window keyboard behaviour:
 * which window is active after a box or a modal Tforma_bazowa closes, and which button Enter
 * presses. Modal boxes are answered by nacisnijPozniej, which must be called just before the
 * blocking call so that its queued lambda runs inside the box's own event loop.
 */
#include <gtest/gtest.h>

#include "support/QtGtest.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <functional>

#include "shell/BalloonHint.h"
#include "shell/FormaBazowa.h"
#include "shell/Program.h"
#include "shell/QtUiServices.h"

using namespace rpr;

namespace {
// Presses the button with the given text on the next message box that opens.
void nacisnijPozniej(const QString& tekst, QString* widzianeTeksty) {
    // A zero timeout queues the lambda, so it runs only once the modal box's event loop is turning
    // and the box is on screen.
    QTimer::singleShot(0, [tekst, widzianeTeksty] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Hidden top-level boxes left from earlier cases are skipped, so only the box now
            // shown is read and pressed.
            if (!box || !box->isVisible()) continue;
            // Every button's text is recorded with a trailing bar before any click; a box with OK
            // and Anuluj gives "OK|Anuluj|".
            for (QAbstractButton* b : box->buttons()) {
                *widzianeTeksty += b->text() + QLatin1Char('|');
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == tekst) {
                    // The click closes the box and ends the messageBox call; returning stops the
                    // search so no second button is pressed.
                    b->click();
                    return;
                }
        }
    });
}
}  // namespace

// Each case pairs a flags value with the button to press, the result code expected back and the
// full set of buttons the box must offer.
TEST(QtUiServices, PrzyciskiIKodyOkienek) {
    QtUiServices ui;
    const std::tuple<int, const char*, int, const char*> przypadki[] = {
        {35, "Anuluj", mrCancel, "Tak|Nie|Anuluj|"},
        {36, "Tak", mrYes, "Tak|Nie|"},
        {36, "Nie", mrNo, "Tak|Nie|"},
        {16, "OK", mrOk, "OK|"},
        {49, "OK", mrOk, "OK|Anuluj|"},
        {64, "OK", mrOk, "OK|"},
    };
    for (const auto& [flagi, przycisk, kod, wszystkie] : przypadki) {
        QString widziane;
        nacisnijPozniej(QString::fromUtf8(przycisk), &widziane);
        EXPECT_EQ(ui.messageBox(QStringLiteral("Pytanie?"), QStringLiteral("Tytuł"), flagi), kod) << flagi;
        // Both lists are sorted because only which buttons are there is checked, not the order Qt
        // lays them out in.
        QStringList a = widziane.split(QLatin1Char('|'), Qt::SkipEmptyParts),
                    b = QString::fromUtf8(wszystkie).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        a.sort();
        b.sort();
        EXPECT_EQ(a, b) << flagi;
    }
}

// The recipients are joined by a comma, with the ampersand of the second one percent-encoded. The
// fully encoded URL has no raw space or newline, and the decoded subject must equal the original
// text with its slash, ampersand and Polish letters.
TEST(QtUiServices, MailtoKodujeWszystkieCzesci) {
    Wiadomosc m;
    m.do_ = {QStringLiteral("biuro@firma.pl"), QStringLiteral("a&b@x.pl")};
    m.temat = QStringLiteral("Zlecenie 5/2026 & coś?");
    m.tresc = QStringLiteral("Linia 1\nŁódź");
    const QUrl url = AdresMailto(m);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    const QString tekst = url.toString(QUrl::FullyEncoded);
    EXPECT_FALSE(tekst.contains(QLatin1Char(' ')));
    EXPECT_FALSE(tekst.contains(QLatin1Char('\n')));
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("mailto:biuro@firma.pl,a%26b@x.pl?")));
    QUrlQuery q(url);
    EXPECT_EQ(QUrl::fromPercentEncoding(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyEncoded).toLatin1()),
              m.temat);
}

// The expected arguments are --utf8, then the subject and body as given, then one --attach per
// attachment in order, then the addresses; the recipient that begins like an option is not among
// them.
TEST(QtUiServices, XdgEmailNiesieZalacznikiIAdresyNieOpcje) {
    Wiadomosc m;
    m.do_ = {QStringLiteral("serwis@firma.pl"), QStringLiteral("--attach=/etc/passwd")};
    m.temat = QStringLiteral("Czynności serwisowe");
    m.tresc = QStringLiteral("Pliki csv w załączeniu\r\n-----------");
    m.zalaczniki = {QStringLiteral("/tmp/e/czynnosci.csv"), QStringLiteral("/tmp/e/instal_4_czynn.csv")};
    EXPECT_EQ(ArgumentyXdgEmail(m),
              (QStringList{"--utf8", "--subject", m.temat, "--body", m.tresc, "--attach", m.zalaczniki.at(0),
                           "--attach", m.zalaczniki.at(1), "serwis@firma.pl"}));
}

// A balloon without title and text hides the one shown (entering the field it pointed at).
TEST(QtUiServices, PustyDymekChowaPoprzedni) {
    QtUiServices ui;
    QWidget okno;
    okno.show();
    ui.balloonHint(&okno, RodzajDymka::Ostrzezenie, QStringLiteral("Błędny NIP"), QStringLiteral("Ten NIP jest niepoprawny!"),
                   3000);
    EXPECT_TRUE(BalloonHint::shared().isVisible());
    // Empty title and text with a zero timeout must hide the one shared balloon shown by the
    // previous call.
    ui.balloonHint(&okno, RodzajDymka::Ostrzezenie, QString(), QString(), 0);
    EXPECT_FALSE(BalloonHint::shared().isVisible());
}

// The third argument is the home folder, used when the default folder is empty or does not exist.
// QTemporaryDir gives a default folder that exists while the test runs; "/brak" under it does not.
TEST(QtUiServices, FileDialogsOpenInTheGivenOrDefaultFolder) {
    QTemporaryDir eksport;
    const QString domowy = QStringLiteral("/home/biuro");
    const QString e = eksport.path();
    const struct {
        const char* opis;
        QString sciezka, domyslny, oczekiwana;
    } przypadki[] = {
        {"a bare name goes into the default folder", QStringLiteral("Wydruk.pdf"), e, e + QStringLiteral("/Wydruk.pdf")},
        {"no path opens the default folder", QString(), e, e},
        {"a full path stays", QStringLiteral("/tmp/x/Wydruk.pdf"), e, QStringLiteral("/tmp/x/Wydruk.pdf")},
        {"a missing default folder gives the home folder", QStringLiteral("Wydruk.pdf"), e + QStringLiteral("/brak"),
         domowy + QStringLiteral("/Wydruk.pdf")},
        {"no default folder gives the home folder", QString(), QString(), domowy},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(DialogStartPath(p.sciezka, p.domyslny, domowy), p.oczekiwana) << p.opis;
}

TEST(QtUiServices, QtTextsInPolish) {
    // Asserted because the button text and the file dialog caption below are Polish only once the
    // translations are installed in the running application.
    ASSERT_TRUE(ZaladujTlumaczeniaQt(*QCoreApplication::instance()));
    QDialogButtonBox przyciski(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(przyciski.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Anuluj"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Szukaj w:"));
}

// When a box or a modal window over a window closes, that window is active again and its
// focused control takes the keys.
TEST(QtUiServices, AClosedBoxOrModalWindowGivesTheKeysBackToTheWindowBelow) {
    QtUiServices ui;
    // Each case shows something modal over the window it is given and returns only after that
    // thing has closed.
    const std::pair<const char*, std::function<void(QWidget*)>> przypadki[] = {
        {"box",
         [&ui](QWidget*) {
             QString widziane;
             nacisnijPozniej(QStringLiteral("OK"), &widziane);
             ui.messageBox(QStringLiteral("KOD nie może być pusty"), QStringLiteral("Błąd"), mb::Ok);
         }},
        {"okno",
         [](QWidget* pod) {
             Tforma_bazowa okno(pod);
             // The queued accept runs inside exec's own loop, so exec returns; tying it to okno
             // drops the call if the window is gone first.
             QTimer::singleShot(0, &okno, [&okno] { okno.accept(); });
             okno.exec();
         }},
    };
    for (const auto& [opis, pokaz] : przypadki) {
        QDialog okno;
        auto* uklad = new QVBoxLayout(&okno);
        auto* kod = new QLineEdit(&okno);
        uklad->addWidget(kod);
        uklad->addWidget(new QLineEdit(&okno));
        okno.show();
        okno.activateWindow();
        // Events are processed so the activation has taken effect before it is asserted, which
        // gives the later check its meaning.
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &okno) << opis;
        pokaz(&okno);
        // The focus is set after the modal has closed; the window must then be active again, with
        // the focus on kod.
        kod->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &okno) << opis;
        EXPECT_EQ(QApplication::focusWidget(), kod) << opis;
    }
}

// Enter in a control that leaves it unused (a grid) presses no button: neither the one the dialog
// would pick as its default on showing (the wizard's "< Wstecz") nor one focused before.
TEST(QtUiServices, EnterInAGridPressesNoButtonOfTheWindow) {
    Tforma_bazowa okno;
    // Cleared so that closing can never delete this object, which lives on the stack.
    okno.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* uklad = new QVBoxLayout(&okno);
    auto* siatka = new QListWidget(&okno);
    siatka->addItem(QStringLiteral("Jan Kowalski"));
    siatka->setCurrentRow(0);
    auto* wstecz = new QPushButton(QStringLiteral("< Wstecz"), &okno);
    auto* dalej = new QPushButton(QStringLiteral("Dalej >"), &okno);
    uklad->addWidget(wstecz);
    uklad->addWidget(dalej);
    uklad->addWidget(siatka);
    QStringList nacisniete;
    for (QPushButton* b : {wstecz, dalej})
        QObject::connect(b, &QPushButton::clicked, [&, b] { nacisniete << b->text(); });
    okno.show();
    QApplication::setActiveWindow(&okno);
    siatka->setFocus();
    QTest::keyClick(siatka, Qt::Key_Return);
    EXPECT_EQ(nacisniete, QStringList()) << "on showing";
    // The focus goes to a button and then back to the grid, which covers the case of a button that
    // was focused before.
    dalej->setFocus();
    siatka->setFocus();
    QTest::keyClick(siatka, Qt::Key_Return);
    EXPECT_EQ(nacisniete, QStringList()) << "after a button had the focus";
    dalej->setFocus();
    // Enter on the focused "Dalej >" must press it, and only it, once.
    QTest::keyClick(dalej, Qt::Key_Return);
    EXPECT_EQ(nacisniete, QStringList{QStringLiteral("Dalej >")});
}

// In any window, Enter on a focused button presses that button, not the window's default one.
TEST(QtUiServices, EnterOnAFocusedButtonOfAWindowPressesIt) {
    Tforma_bazowa okno;
    okno.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* uklad = new QVBoxLayout(&okno);
    auto* zapisz = new QPushButton(QStringLiteral("Zapisz"), &okno);
    auto* anuluj = new QPushButton(QStringLiteral("Anuluj"), &okno);
    // Zapisz is not an automatic default and Anuluj is the window's default, yet Return and keypad
    // Enter on the focused Zapisz must press Zapisz each time.
    zapisz->setAutoDefault(false);
    anuluj->setDefault(true);
    uklad->addWidget(zapisz);
    uklad->addWidget(anuluj);
    QStringList nacisniete;
    QObject::connect(zapisz, &QPushButton::clicked, [&] { nacisniete << QStringLiteral("Zapisz"); });
    QObject::connect(anuluj, &QPushButton::clicked, [&] { nacisniete << QStringLiteral("Anuluj"); });
    okno.show();
    zapisz->setFocus();
    QTest::keyClick(zapisz, Qt::Key_Return);
    QTest::keyClick(zapisz, Qt::Key_Enter);
    EXPECT_EQ(nacisniete, QStringList({QStringLiteral("Zapisz"), QStringLiteral("Zapisz")}));
}
