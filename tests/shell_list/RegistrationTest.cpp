/*
 * Checks that a list window registered with the window registry is built by the registry from its
 * parent alone, fills the global pointer it was registered with, and that a pick through the
 * registry closes the embedded instance and runs on a fresh one parented to the caller. SetUp
 * points the dataset global at the fixture's data before registering. TearDown unregisters the
 * name and deletes whatever window the global still holds.
 */
#include "ListFixture.h"
#include "shell/list/ListRegistration.h"

namespace rpr::test {
namespace {

// Read by the list's constructor, because the registry's factory passes only a parent, so it must
// be set before the registry builds a window.
db::DataSet* g_klienci = nullptr;

// A list made by the registry from its parent alone, as the program's lists are.
class TFormListaKlientow : public ListaKlientow {
public:
    explicit TFormListaKlientow(QWidget* parent) : ListaKlientow(g_klienci, {}, parent) {}
    // The pick entry: the user chooses at once (a test runs no modal loop).
    QVariant Execute(const QString& kod) {
        // Starts a pick on the "Kod" column and presses OK at once, so pickedId() already holds
        // the chosen row's id when it is returned.
        beginPick(QStringLiteral("Kod"), kod);
        action(QStringLiteral("ActionOKEdit"))->trigger();
        return pickedId();
    }
};

// A QPointer goes null once its window is destroyed, so the later delete of data() deletes nothing
// if the window is already gone.
QPointer<TFormListaKlientow> FormListaKlientow;

class Registration : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        g_klienci = &klienci;
        // The "Execute" entry turns the registry's QVariant argument into the code string the pick
        // needs.
        list::registerListWindow<TFormListaKlientow>(
            QStringLiteral("TFormListaKlientow"), FormListaKlientow,
            {{QStringLiteral("Execute"),
              [](TFormListaKlientow& l, const QVariant& a) { return l.Execute(a.toString()); }}});
    }
    void TearDown() override {
        WindowRegistry::global().unregister(QStringLiteral("TFormListaKlientow"));
        delete FormListaKlientow.data();
        ListTest::TearDown();
    }
};

TEST_F(Registration, FactoryFillsTheGlobalAndPickRunsOnAFreshInstance) {
    PrawaUzytkownika.CanEdit = true;
    WindowRegistry& r = WindowRegistry::global();
    QWidget glowne;
    QWidget* w = r.open(QStringLiteral("TFormListaKlientow"), &glowne);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, FormListaKlientow.data());
    EXPECT_EQ(r.instance(QStringLiteral("TFormListaKlientow")), w);
    // Turning the window into a plain widget embeds it in glowne, as a main window would show it.
    FormListaKlientow->setWindowFlags(Qt::Widget);
    glowne.show();
    QPointer<TFormListaKlientow> osadzona = FormListaKlientow;

    QWidget wolajacy;
    // "LOD03" reaches Execute as the code, and the row it picks has id 3.
    const QVariant id = r.pick(QStringLiteral("TFormListaKlientow"), QStringLiteral("Execute"),
                               &wolajacy, QStringLiteral("LOD03"));
    EXPECT_EQ(id.toInt(), 3);
    EXPECT_EQ(osadzona->zamknieto, 1) << "the embedded list was closed";
    // The global now points at the new instance built for the pick, not at the closed embedded
    // one.
    ASSERT_NE(FormListaKlientow.data(), osadzona.data());
    EXPECT_EQ(FormListaKlientow->parent(), &wolajacy);
}

}  // namespace
}  // namespace rpr::test
