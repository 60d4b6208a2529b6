/*
 * Tests WindowRegistry's contract through a fixture that owns a fresh registry and counts how
 * often a list factory runs. A list name has at most one living instance, which open reuses until
 * the widget is destroyed, unless a getter passed at registration reports the instance instead.
 * Operations run only on that living instance, and modal and pick entries pass their owner and
 * arguments through and return the callback's QVariant. Embedding needs setEmbedder first, names()
 * merges every kind of entry into one sorted list without repeats, and unregister removes a name
 * of any kind.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include "shell/WindowRegistry.h"

using namespace rpr;

namespace {
// Each test gets its own WindowRegistry, so registrations never carry over between tests;
// utworzone counts factory calls and is how tests tell a reused instance from a new one.
struct Rejestr : ::testing::Test {
    WindowRegistry r;
    int utworzone = 0;

    // The window is parented to the widget the registry passes in and named without its first
    // character, e.g. "TFormListaFirm" gives "FormListaFirm"; nazwa is captured by value because
    // the factory outlives this call.
    void zarejestrujListe(const QString& nazwa) {
        r.registerList(nazwa, [this, nazwa](QWidget* rodzic) {
            ++utworzone;
            auto* okno = new QWidget(rodzic);
            okno->setObjectName(nazwa.mid(1));
            return okno;
        });
    }
};
}  // namespace

// Every lookup of an unknown name fails softly: open returns nullptr, and run, pick and
// runOperation return an invalid QVariant.
TEST_F(Rejestr, UnregisteredNamesGiveNothing) {
    EXPECT_FALSE(r.isRegistered(QStringLiteral("TFormListaFirm")));
    EXPECT_EQ(r.open(QStringLiteral("TFormListaFirm"), nullptr), nullptr);
    EXPECT_FALSE(r.run(QStringLiteral("TFormZamkniecie")).isValid());
    EXPECT_FALSE(
        r.pick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"), nullptr, 5).isValid());
    EXPECT_FALSE(
        r.runOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("ZnajdzKase")).isValid());
}

// The created flag is written on every open, true only when the factory ran; after the widget is
// deleted instance() reports nullptr and the next open calls the factory again, so utworzone ends
// at 2.
TEST_F(Rejestr, OneInstanceUntilItIsDestroyed) {
    zarejestrujListe(QStringLiteral("TFormListaFirm"));
    QWidget panel;
    bool nowe = false;
    QPointer<QWidget> pierwsze = r.open(QStringLiteral("TFormListaFirm"), &panel, &nowe);
    ASSERT_TRUE(pierwsze);
    EXPECT_TRUE(nowe);
    EXPECT_EQ(pierwsze->parentWidget(), &panel);
    EXPECT_EQ(r.open(QStringLiteral("TFormListaFirm"), &panel, &nowe), pierwsze.data());
    EXPECT_FALSE(nowe);
    EXPECT_EQ(r.instance(QStringLiteral("TFormListaFirm")), pierwsze.data());
    delete pierwsze.data();
    EXPECT_EQ(r.instance(QStringLiteral("TFormListaFirm")), nullptr);
    ASSERT_NE(r.open(QStringLiteral("TFormListaFirm"), &panel, &nowe), nullptr);
    EXPECT_TRUE(nowe);
    EXPECT_EQ(utworzone, 2);
}

// With a getter as the third argument, instance() answers from the getter rather than from what
// the factory returned, so clearing the global makes the registry report no instance while the
// widget still lives under panel.
TEST_F(Rejestr, ListsOwnGlobalIsTheInstance) {
    QPointer<QWidget> globalna;
    r.registerList(
        QStringLiteral("TFrmListaKasTC"),
        [&](QWidget* rodzic) { return globalna = new QWidget(rodzic); },
        [&] { return globalna.data(); });
    QWidget panel;
    QWidget* okno = r.open(QStringLiteral("TFrmListaKasTC"), &panel);
    EXPECT_EQ(okno, globalna.data());
    globalna = nullptr;  // the window gave up its global (e.g. a picker replaced it)
    EXPECT_EQ(r.instance(QStringLiteral("TFrmListaKasTC")), nullptr);
}

// Before any open, runOperation returns an invalid QVariant without calling the callback;
// afterwards the callback receives the living window and the argument list unchanged, and its true
// comes back as the result.
TEST_F(Rejestr, OperationsRunOnTheLivingInstance) {
    zarejestrujListe(QStringLiteral("TFormZlecKas"));
    QWidget* widziane = nullptr;
    QVariantList argumenty;
    r.registerOperation(QStringLiteral("TFormZlecKas"), QStringLiteral("UstawTryb"),
                        [&](QWidget* okno, const QVariantList& a) {
                            widziane = okno;
                            argumenty = a;
                            return QVariant(true);
                        });
    EXPECT_TRUE(r.hasOperation(QStringLiteral("TFormZlecKas"), QStringLiteral("UstawTryb")));
    EXPECT_FALSE(
        r.runOperation(QStringLiteral("TFormZlecKas"), QStringLiteral("UstawTryb"), {false})
            .isValid())
        << "no instance yet";
    QWidget panel;
    QWidget* okno = r.open(QStringLiteral("TFormZlecKas"), &panel);
    EXPECT_TRUE(r.runOperation(QStringLiteral("TFormZlecKas"), QStringLiteral("UstawTryb"), {false})
                    .toBool());
    EXPECT_EQ(widziane, okno);
    EXPECT_EQ(argumenty, QVariantList{false});
}

// run hands its owner to the modal callback, and pick hands over the value, so "K1" comes back as
// "K1!"; a pick is found only under its exact entry name, and registering one does not make the
// name a list.
TEST_F(Rejestr, ModalAndPickEntriesReturnTheirResults) {
    QWidget wlasciciel;
    QWidget* widzianyWlasciciel = nullptr;
    r.registerModal(QStringLiteral("TFormZamkniecie"), [&](QWidget* w, const QVariantList&) {
        widzianyWlasciciel = w;
        return QVariant(6);
    });
    r.registerPick(QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"),
                   [](QWidget*, const QVariant& kod) {
                       return QVariant(kod.toString() + QStringLiteral("!"));
                   });
    EXPECT_EQ(r.run(QStringLiteral("TFormZamkniecie"), &wlasciciel).toInt(), 6);
    EXPECT_EQ(widzianyWlasciciel, &wlasciciel);
    EXPECT_EQ(r.pick(QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"), nullptr,
                     QStringLiteral("K1"))
                  .toString(),
              QStringLiteral("K1!"));
    EXPECT_FALSE(r.hasPick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute")));
    EXPECT_FALSE(r.hasList(QStringLiteral("TFormListaFirm")));
    r.unregister(QStringLiteral("TFormZamkniecie"));
    EXPECT_FALSE(r.isRegistered(QStringLiteral("TFormZamkniecie")));
}

// Without setEmbedder there is no panel and embed returns nullptr; afterwards the window is
// created under the panel and the callback runs once, because a second embed returns the same
// window without calling it again.
TEST_F(Rejestr, EmbedNeedsTheMainWindowsPanel) {
    zarejestrujListe(QStringLiteral("TFormStart"));
    EXPECT_EQ(r.embed(QStringLiteral("TFormStart")), nullptr);
    QWidget panel;
    int osadzone = 0;
    r.setEmbedder(&panel, [&](QWidget*) { ++osadzone; });
    QWidget* okno = r.embed(QStringLiteral("TFormStart"));
    ASSERT_NE(okno, nullptr);
    EXPECT_EQ(okno->parentWidget(), &panel);
    EXPECT_EQ(r.embed(QStringLiteral("TFormStart")), okno);
    EXPECT_EQ(osadzone, 1);
}

// A name registered as a list and as two picks appears once in names(), which is sorted
// ("KompaktujBaze" before the "T" names); pickEntries is sorted too and empty for a name that has
// only a modal entry.
TEST_F(Rejestr, NamesOfEveryKindOnceAndSorted) {
    zarejestrujListe(QStringLiteral("TFormListaFirm"));
    r.registerPick(QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"),
                   [](QWidget*, const QVariant&) { return QVariant(); });
    r.registerPick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"),
                   [](QWidget*, const QVariant&) { return QVariant(); });
    r.registerModal(QStringLiteral("TFormFirma"), [](QWidget*, const QVariantList&) { return QVariant(); });
    r.registerModal(QStringLiteral("KompaktujBaze"), [](QWidget*, const QVariantList&) { return QVariant(); });
    EXPECT_EQ(r.names(), (QStringList{QStringLiteral("KompaktujBaze"), QStringLiteral("TFormFirma"),
                                      QStringLiteral("TFormListaFirm")}));
    EXPECT_EQ(r.pickEntries(QStringLiteral("TFormListaFirm")),
              (QStringList{QStringLiteral("Execute"), QStringLiteral("ExecuteStr")}));
    EXPECT_EQ(r.pickEntries(QStringLiteral("TFormFirma")), QStringList());
    r.unregister(QStringLiteral("TFormFirma"));
    EXPECT_FALSE(r.names().contains(QStringLiteral("TFormFirma")));
}
