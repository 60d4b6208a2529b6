/*
 * Tests the connection check that is registered as the action acSprawdzAPI and run through the
 * global window registry against a local test server. Each case sets the server's reply or the
 * stored credentials, runs the action, and then checks three things: the boolean it returns, the
 * raw request the server received, and the messages the UI recorded. The fixture registers the
 * action when it is constructed and unregisters it when it is destroyed, so no registration is
 * left over for the next test.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include "BazaRZS.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"

using namespace rpr;

namespace {

class PolaczenieRZSTest : public test::BazaRZS {
protected:
    PolaczenieRZSTest() { ZarejestrujPolaczenieRZS(); }
    ~PolaczenieRZSTest() override { WindowRegistry::global().unregister(QStringLiteral("acSprawdzAPI")); }
    // Returns whatever the registered action returns; these tests read it as a QVariant holding a
    // bool.
    QVariant sprawdz() { return WindowRegistry::global().run(QStringLiteral("acSprawdzAPI")); }
};

}  // namespace

TEST_F(PolaczenieRZSTest, ConnectionTestSendsTestWithDecipheredCredentials) {
    serwer.tresc = "OK";
    producent(QStringLiteral("klucz"));
    EXPECT_EQ(sprawdz(), QVariant(true));
    ASSERT_EQ(serwer.surowe.size(), 1);
    const QByteArray z = serwer.surowe.first();
    // endsWith is used because the raw bytes begin with the request line and headers. The form
    // body ends with the TEST mode, the key given to producent as Hash, and an empty Dane_JSON.
    EXPECT_TRUE(z.endsWith("mod=TEST&NIP=1234563218&Hash=klucz&PROGRAM=REPARANT&Dane_JSON=&Wersja=1.0"));
    // User and password travel in an HTTP Basic header, which is the base64 of "user:password".
    EXPECT_TRUE(z.contains("Basic " + QByteArray("jan:tajne").toBase64()));
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].tytul, QStringLiteral("Połączono"));
    EXPECT_EQ(ui.pokazane[0].tekst, QStringLiteral("OK"));
}

TEST_F(PolaczenieRZSTest, ReplyWithoutOkShowsNotConnected) {
    serwer.tresc = "NOK";
    producent(QStringLiteral("klucz"));
    EXPECT_EQ(sprawdz(), QVariant(false));
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].tytul, QStringLiteral("Niepołączono"));
    // The message only has to start with the server's reply text. The next check makes sure the
    // stored password does not appear anywhere in it.
    EXPECT_TRUE(ui.pokazane[0].tekst.startsWith(QStringLiteral("NOK")));
    EXPECT_FALSE(ui.pokazane[0].tekst.contains(QStringLiteral("tajne")));
}

TEST_F(PolaczenieRZSTest, MissingCredentialsAskAndCancelSendsNothing) {
    producent(QString());
    QString komunikat;
    // The modal runner replaces showing the dialog. It records the prompt label and rejects the
    // dialog, as a cancel would. The previous runner is kept so it can be put back after the call.
    const list::ModalRunner poprzedni = list::setModalRunner([&](QDialog& d) {
        komunikat = d.findChild<QLabel*>(QStringLiteral("lblKomunikat"))->text();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(sprawdz(), QVariant(false));
    list::setModalRunner(poprzedni);
    EXPECT_TRUE(komunikat.startsWith(QStringLiteral("Nie danych do logowania")));
    // Once the dialog is rejected, no request reaches the server and no message is shown.
    EXPECT_TRUE(serwer.zadania.isEmpty());
    EXPECT_TRUE(ui.pokazane.empty());
}
