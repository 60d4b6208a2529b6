/*
 * Tests TfrmTransferRZS, the window that sends the current tab's data as JSON in a form-encoded
 * request to a local test server. The fixture sets the server's reply to OK, creates the window
 * through otworz, switches tabs through strona, and splits the received form body through
 * parametry. Each test sets credentials with producent where needed and drives the window's
 * methods or actions. It then checks the request parameters, the page's JSON, the memos, the
 * stored credentials and the messages the UI recorded.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

#include "BazaRZS.h"
#include "core/Szyfr.h"
#include "core/moduly/TModul_bazy.h"
#include "exchange/rzs/TransfRZS.h"
#include "shell/list/ModalRun.h"
#include "support/StatementCount.h"

using namespace rpr;

namespace {

// Manufacturer 1 with its API columns; its orders 1 and 2 finished in the range, order 3 (a
// device order: Status 2, device id = register 1) too.
class TransfRZSTest : public test::BazaRZS {
protected:
    TransfRZSTest() { serwer.tresc = "OK"; }
    ~TransfRZSTest() override {
        // The window is released first. The modal runner is then cleared because the lambdas tests
        // install capture the test body's locals by reference, and those no longer exist.
        okno.reset();
        list::setModalRunner(nullptr);
    }
    void otworz(double d1 = 45300, double d2 = 45400) {
        // Each call replaces the window. d1 and d2 are the range bounds.
        okno = std::make_unique<TfrmTransferRZS>(nullptr, 1, d1, d2);
    }
    void strona(const char* nazwa) {
        auto* p = okno->findChild<QTabWidget*>(QStringLiteral("pglTransfRZS"));
        // The current page of pglTransfRZS decides what WyslijBiezacaZakladke and
        // JSONBiezacejZakladki work on.
        p->setCurrentWidget(okno->findChild<QWidget*>(QString::fromLatin1(nazwa)));
    }
    // The form parameters of the request received.
    QList<std::pair<QString, QString>> parametry(int i = 0) {
        // The body starts after the blank line that ends the headers. Each &-separated pair is
        // split at its first '=' and its value percent-decoded, keeping the order sent; for
        // example, "mod=TEST" gives ("mod", "TEST").
        const QByteArray z = serwer.surowe.at(i);
        const QByteArray tresc = z.mid(z.indexOf("\r\n\r\n") + 4);
        QList<std::pair<QString, QString>> p;
        for (const QByteArray& para : tresc.split('&')) {
            const int r = para.indexOf('=');
            p.append({QString::fromUtf8(para.left(r)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(para.mid(r + 1)))});
        }
        return p;
    }
    // Reads one scalar through wartosc as text.
    QString wiersz(const QString& sql) { return wartosc(sql).toString(); }

    std::unique_ptr<TfrmTransferRZS> okno;
};

}  // namespace

TEST_F(TransfRZSTest, OrdersPageSentInOneRequestWithoutTheDeviceOrder) {
    producent(QStringLiteral("klucz"));
    otworz();
    strona("pgZlecNapraw");
    // Returns true here, with the server answering OK.
    EXPECT_TRUE(okno->WyslijBiezacaZakladke());
    ASSERT_EQ(serwer.surowe.size(), 1);
    const auto p = parametry();
    // Six parameters arrive in a fixed order, checked name by name.
    ASSERT_EQ(p.size(), 6);
    const QStringList nazwy{"mod", "NIP", "Hash", "PROGRAM", "Dane_JSON", "Wersja"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.at(i).first, nazwy.at(i));
    EXPECT_EQ(p.at(0).second, QStringLiteral("zlecenia_add"));
    EXPECT_EQ(p.at(1).second, QStringLiteral("1234563218"));
    const QJsonArray zlecenia =
        QJsonDocument::fromJson(p.at(4).second.toUtf8()).object().value(QStringLiteral("ZLECENIA")).toArray();
    // Only orders 1 and 2 are sent; the device order 3 in the range is left out.
    ASSERT_EQ(zlecenia.size(), 2);
    EXPECT_EQ(zlecenia.at(0).toObject().value(QStringLiteral("ID")).toInt(), 1);
    EXPECT_EQ(zlecenia.at(1).toObject().value(QStringLiteral("ID")).toInt(), 2);
    EXPECT_FALSE(p.at(4).second.contains(QStringLiteral("Anulowane")));
    // An order without items: "Naprawa kasy" while chkNaprawa is ticked.
    EXPECT_EQ(zlecenia.at(0).toObject().value(QStringLiteral("USLUGI")).toArray().at(0).toObject()
                  .value(QStringLiteral("NAZWA")).toString(),
              QStringLiteral("Naprawa kasy"));
    // AdvMemo1 holds the JSON sent and Memo1 the server's reply.
    EXPECT_EQ(okno->findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"))->toPlainText(), p.at(4).second);
    EXPECT_EQ(okno->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), QStringLiteral("OK"));
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].tytul, QStringLiteral("Połączono"));
}

// The items of all the orders come from one query; every order gets the rows of its own detail
// query, in the same order (the items of orders 1 and 2 interleaved, one without goods, one of an
// order outside the range).
TEST_F(TransfRZSTest, ItemsOfAllOrdersInOneQueryAsEachOrdersOwnDetailQuery) {
    // Items are inserted out of id order and interleaved between orders 1 and 2. One points at
    // goods id 99, which has no TTowary row, and one belongs to order 4, outside the range.
    con().executeScript(QStringLiteral(
        "INSERT INTO TTowary (IDTowaru, Typ, RodzajID, Nazwa) VALUES (1, 1, 3, 'Przegląd'), "
        "(2, 2, NULL, 'Wałek');"
        "INSERT INTO PozDZlec (IDPozDZlec, newIDZlecenia, IDTowaru, Towar, Ilosc, DataWpisania) VALUES "
        "(7, 2, 1, 'Przegląd B', 1, 45356), (3, 1, 2, 'Wałek A', 2, 45355), (9, 4, 1, 'Dawne', 1, 45001), "
        "(5, 2, 2, 'Wałek B', 3, 45356), (4, 1, 99, 'Bez towaru A', 1, 45355), (8, 1, 1, 'Przegląd A', 1, 45354);"));
    otworz();
    // The reference detail query reads the same columns one order at a time, and the LEFT JOIN
    // keeps the item with no goods row.
    db::DataSet jedno;
    jedno.setConnection(&Modul_bazy->ADOConReparant);
    jedno.setCommandText(QStringLiteral("SELECT PozDZlec.*, TTowary.RodzajID, TTowary.Typ\n"
                                        "FROM PozDZlec LEFT JOIN TTowary ON PozDZlec.IDTowaru = TTowary.IDTowaru\n"
                                        "WHERE (newIDZlecenia=:zlNewID);"));
    std::map<qint64, std::vector<WierszRZS>> pozycje;
    {
        // Statements are counted on the connection handle while PozycjeZlecen runs. The batch
        // query text must run exactly once for all orders.
        test::StatementCount odczyty(Modul_bazy->ADOConReparant.handle());
        pozycje = okno->PozycjeZlecen();
        EXPECT_EQ(odczyty.count(okno->adsPozDZlecTr->commandText()), 1);
    }
    db::DataSet& zlecenia = *okno->adsRZSZlecenia;
    int sprawdzone = 0;
    // For each row of the window's orders data set, the items PozycjeZlecen returned must match
    // the detail query row for row, in the same sequence.
    for (zlecenia.first(); !zlecenia.eof(); zlecenia.next()) {
        const qint64 id = zlecenia.fieldValue(QStringLiteral("zlNewID")).toLongLong();
        SCOPED_TRACE(id);
        jedno.close();
        jedno.setParameter(QStringLiteral("zlNewID"), id);
        jedno.open();
        // operator[] yields an empty list for an order with no items, which then matches a
        // recordCount of 0.
        const std::vector<WierszRZS>& mamy = pozycje[id];
        ASSERT_EQ(static_cast<int>(mamy.size()), jedno.recordCount());
        int i = 0;
        for (jedno.first(); !jedno.eof(); jedno.next(), ++i) {
            for (const char* k : {"IDPozDZlec", "Towar", "Ilosc", "RodzajID", "Typ", "IDTowaru"}) {
                const QString kolumna = QString::fromLatin1(k);
                // Values are compared as text so that differing numeric types do not matter.
                EXPECT_EQ(mamy[i](kolumna).toString(), jedno.fieldValue(kolumna).toString()) << k;
            }
            // DataWpisania is compared as a double, within EXPECT_DOUBLE_EQ's few-ULP tolerance.
            EXPECT_DOUBLE_EQ(mamy[i](QStringLiteral("DataWpisania")).toDouble(),
                             jedno.fieldByName(QStringLiteral("DataWpisania")).asFloat());
            ++sprawdzone;
        }
    }
    // Five items: three of order 1 (ids 3, 4, 8) and two of order 2 (ids 5, 7).
    EXPECT_EQ(sprawdzone, 5);
    EXPECT_EQ(pozycje.count(4), 0u);  // order 4 is outside the range
}

TEST_F(TransfRZSTest, EmptyPageSendsAnEmptyList) {
    producent(QStringLiteral("klucz"));
    // The range 1..2 holds no data, so every page is empty.
    otworz(1, 2);
    for (const char* s : {"pgZglFiskaliz", "pgWykonPrzegl", "pgZlecNapraw"}) {
        strona(s);
        // An empty page still yields the ZLECENIA key with an empty array. The orders page,
        // current last, is then sent with mod zlecenia_add.
        EXPECT_EQ(okno->JSONBiezacejZakladki(), QStringLiteral("{\"ZLECENIA\":[]}")) << s;
    }
    EXPECT_TRUE(okno->WyslijBiezacaZakladke());
    ASSERT_EQ(serwer.surowe.size(), 1);
    EXPECT_EQ(parametry().at(0).second, QStringLiteral("zlecenia_add"));
    EXPECT_EQ(parametry().at(4).second, QStringLiteral("{\"ZLECENIA\":[]}"));
}

TEST_F(TransfRZSTest, OrderBoxesOnlyOnTheOrdersPage) {
    otworz();
    auto* czesci = okno->findChild<QCheckBox*>(QStringLiteral("chkCzesci"));
    auto* naprawa = okno->findChild<QCheckBox*>(QStringLiteral("chkNaprawa"));
    // Both boxes start ticked but stay disabled until the orders page is current.
    EXPECT_TRUE(czesci->isChecked() && naprawa->isChecked());
    EXPECT_FALSE(czesci->isEnabled() || naprawa->isEnabled());
    strona("pgZlecNapraw");
    EXPECT_TRUE(czesci->isEnabled() && naprawa->isEnabled());
    naprawa->setChecked(false);
    // With chkNaprawa unticked, an order without items gets no "Naprawa kasy" entry.
    EXPECT_FALSE(okno->JSONBiezacejZakladki().contains(QStringLiteral("Naprawa kasy")));
    strona("pgWykonPrzegl");
    EXPECT_FALSE(czesci->isEnabled());
    // Inspections of manufacturer 1 in the range: 2 and 4 (3 is another manufacturer's model
    // but the same manufacturer's register).
    EXPECT_TRUE(okno->JSONBiezacejZakladki().contains(QStringLiteral("\"KOD\":\"P\"")));
}

TEST_F(TransfRZSTest, CancelledCredentialDialogLeavesTheRowAndSendsNothing) {
    producent(QString(), QString());
    // Snapshots the four API columns joined with '|'. coalesce turns NULL into an empty string so
    // the later comparison also covers NULLs.
    const QString przed = wiersz(QStringLiteral(
        "SELECT coalesce(RZSAPIUrl,'') || '|' || coalesce(RZSAPIKey,'') || '|' || coalesce(RZSAPIUser,'') || '|' || "
        "coalesce(RZSAPIPass,'') FROM Producent WHERE Id = 1"));
    otworz();
    QString komunikat;
    bool maskowane = false;
    list::setModalRunner([&](QDialog& d) {
        komunikat = d.findChild<QLabel*>(QStringLiteral("lblKomunikat"))->text();
        // The key and password fields must both be masked.
        maskowane = d.findChild<QLineEdit*>(QStringLiteral("RZSAPIKey"))->echoMode() == QLineEdit::Password &&
                    d.findChild<QLineEdit*>(QStringLiteral("RZSAPIPass"))->echoMode() == QLineEdit::Password;
        // Typing into the key before rejecting shows that a cancelled dialog does not store what
        // was typed.
        d.findChild<QLineEdit*>(QStringLiteral("RZSAPIKey"))->setText(QStringLiteral("nowy"));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(okno->WyslijBiezacaZakladke());
    EXPECT_TRUE(komunikat.startsWith(QStringLiteral("Brak danych do logowania i obsługi transferu API")));
    EXPECT_TRUE(maskowane);
    EXPECT_TRUE(serwer.zadania.isEmpty());
    EXPECT_TRUE(ui.pokazane.empty());
    EXPECT_EQ(wiersz(QStringLiteral(
                  "SELECT coalesce(RZSAPIUrl,'') || '|' || coalesce(RZSAPIKey,'') || '|' || "
                  "coalesce(RZSAPIUser,'') || '|' || coalesce(RZSAPIPass,'') FROM Producent WHERE Id = 1")),
              przed);
    // The producent data set is also left out of edit mode.
    EXPECT_FALSE(Modul_bazy->ADSProducent->editing());
}

TEST_F(TransfRZSTest, TypedCredentialsAreStoredEncipheredAndUsed) {
    producent(QString(), QString());
    otworz();
    int pytania = 0;
    list::setModalRunner([&](QDialog& d) {
        ++pytania;
        d.findChild<QLineEdit*>(QStringLiteral("RZSAPIKey"))->setText(QStringLiteral("klucz-2"));
        d.findChild<QLineEdit*>(QStringLiteral("RZSAPIPass"))->setText(QStringLiteral("hasło"));
        return int(QDialog::Accepted);
    });
    // SprawdzAPI asks once for the missing key and password, stores them, and uses them in the
    // TEST request.
    EXPECT_TRUE(okno->SprawdzAPI());
    EXPECT_EQ(pytania, 1);
    const QString klucz = wiersz(QStringLiteral("SELECT RZSAPIKey FROM Producent WHERE Id = 1"));
    const QString haslo = wiersz(QStringLiteral("SELECT RZSAPIPass FROM Producent WHERE Id = 1"));
    // The stored values differ from what was typed, yet Odszyfruj recovers it, so they are stored
    // enciphered.
    EXPECT_NE(klucz, QStringLiteral("klucz-2"));
    EXPECT_NE(haslo, QStringLiteral("hasło"));
    EXPECT_EQ(Odszyfruj(klucz), QStringLiteral("klucz-2"));
    EXPECT_EQ(Odszyfruj(haslo), QStringLiteral("hasło"));
    ASSERT_EQ(serwer.surowe.size(), 1);
    EXPECT_EQ(parametry().at(0).second, QStringLiteral("TEST"));
    EXPECT_EQ(parametry().at(2).second, QStringLiteral("klucz-2"));
    // The user name was not asked for; "jan" is the one already stored, joined with the password
    // just typed, non-ASCII included.
    EXPECT_TRUE(serwer.surowe.first().contains("Basic " + QByteArray("jan:hasło").toBase64()));
    // The connection test leaves the memos alone.
    EXPECT_TRUE(okno->findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"))->toPlainText().isEmpty());
}

TEST_F(TransfRZSTest, SecondPressWhileARequestRunsSendsNothing) {
    producent(QStringLiteral("klucz"));
    UstawieniaKlientaRZS().timeoutMs = 2000;  // room for the TLS handshake on a loaded machine
    // In Milczy mode the server takes the request and never answers, so the first send stays in
    // flight until the timeout.
    serwer.tryb = test::SerwerHttp::Tryb::Milczy;
    otworz();
    QAction* wyslij = okno->akcja(QString::fromUtf8("acWyślijRZS"));
    bool wlaczona = true;
    bool drugi = true;
    // singleShot(0) runs from the event loop while the first send waits for its reply. It sees
    // both actions disabled, and neither a trigger nor a direct second call sends anything or
    // returns true.
    QTimer::singleShot(0, okno.get(), [&] {
        wlaczona = wyslij->isEnabled() || okno->akcja(QStringLiteral("acSprawdzAPI"))->isEnabled();
        wyslij->trigger();
        drugi = okno->WyslijBiezacaZakladke() || okno->SprawdzAPI();
    });
    EXPECT_FALSE(okno->WyslijBiezacaZakladke());
    EXPECT_FALSE(wlaczona);
    EXPECT_FALSE(drugi);
    // Only one request reached the server, and the send action is enabled again after the timeout.
    EXPECT_EQ(serwer.zadania.size(), 1);
    EXPECT_TRUE(wyslij->isEnabled());
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].tytul, QStringLiteral("Niepołączono"));
    EXPECT_TRUE(ui.pokazane[0].tekst.contains(QStringLiteral("Serwer nie odpowiedział")));
}

// The help button opens the maker's help page of this window.
TEST_F(TransfRZSTest, HelpButtonOpensTheMakersHelpPage) {
    otworz();
    QAction* pomoc = okno->akcja(QStringLiteral("acPomoc"));
    ASSERT_NE(pomoc, nullptr);
    EXPECT_EQ(okno->findChild<QToolButton*>(QStringLiteral("btnPomoc"))->defaultAction(), pomoc);
    pomoc->trigger();
    ASSERT_EQ(ui.otwarteUrl.size(), 1u);
    // The help action opens AdresPomocyRZS through the UI, which records it in otwarteUrl.
    EXPECT_EQ(ui.otwarteUrl[0], AdresPomocyRZS());
    EXPECT_EQ(AdresPomocyRZS().scheme(), QStringLiteral("https"));
    EXPECT_TRUE(AdresPomocyRZS().path().startsWith(QStringLiteral("/reparant/")));
}

// The help button draws its mark: its icon paints pixels.
TEST_F(TransfRZSTest, HelpButtonShowsItsIcon) {
    otworz();
    const QIcon ikona = okno->findChild<QToolButton*>(QStringLiteral("btnPomoc"))->icon();
    const QImage obraz = ikona.pixmap(24, 24).toImage();
    ASSERT_FALSE(obraz.isNull());
    // Counts pixels with nonzero alpha in the icon drawn at 24x24. More than 10 count as a visible
    // mark.
    int zamalowane = 0;
    for (int y = 0; y < obraz.height(); ++y)
        for (int x = 0; x < obraz.width(); ++x) zamalowane += qAlpha(obraz.pixel(x, y)) > 0;
    EXPECT_GT(zamalowane, 10);
}
