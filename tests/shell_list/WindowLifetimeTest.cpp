// A window closed with Esc is freed, whether shown on its own or run modally, unless it hides on
// purpose (the preferences). Run modally, it stays its caller's until the caller's handler has
// returned: a modal window the caller opens next must not free it under the caller.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "ListFixture.h"
#include "shell/FormaBazowa.h"
#include "shell/list/ModalRun.h"

namespace rpr::test {
namespace {

class Okno : public Tforma_bazowa {
public:
    explicit Okno(bool zwalnia) {
        zwalniajPoZamknieciu_ = zwalnia;
        auto* uklad = new QVBoxLayout(this);
        uklad->addWidget(new QLineEdit(this));
    }
};

void esc(QWidget* okno) {
    QTest::keyClick(okno->focusWidget() ? okno->focusWidget() : okno, Qt::Key_Escape);
}

// What the event loop does once the handler that closed a window has returned.
void powrotDoPetli() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WindowLifetime, AWindowClosedWithEscIsFreedUnlessItHidesOnPurpose) {
    const struct {
        const char* jak;
        bool zwalnia;  // the window's own choice: freed on closing, or only hidden
    } przypadki[] = {{"Esc", true}, {"Esc", false}, {"close", true}, {"close", false}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.jak) + (p.zwalnia ? " frees" : " hides"));
        QPointer<Okno> okno = new Okno(p.zwalnia);
        okno->show();
        QApplication::setActiveWindow(okno);
        if (QLatin1String(p.jak) == QLatin1String("Esc"))
            esc(okno);
        else
            okno->close();
        ASSERT_TRUE(okno);  // never under the handler that closed it
        EXPECT_FALSE(okno->isVisible());
        powrotDoPetli();
        EXPECT_EQ(okno.isNull(), p.zwalnia);
        delete okno.data();
    }
}

// The caller runs the window from a key, as a list's Ins opens its dialog: the run's Esc is
// pressed inside the window's own modal loop, then the caller opens one more modal window (a
// printout, a message box) before it is done with the first.
class WindowLifetimeRun : public ListTest {
protected:
    struct Przebieg {
        bool poBiegu = false;    // the window after its run returned
        bool poDrugim = false;   // and after the caller's next modal window
        bool poPowrocie = false; // and once the caller's handler has returned
    };

    Przebieg uruchom(QWidget* okno, const std::function<void()>& biegnij) {
        const list::ModalRunner przed = list::setModalRunner(nullptr);  // the windows' own loops
        Przebieg p;
        QPointer<QWidget> w = okno;
        QPushButton wywolujacy;
        QObject::connect(&wywolujacy, &QPushButton::clicked, [&] {
            QTimer::singleShot(0, okno, [okno] { esc(okno); });
            biegnij();
            p.poBiegu = !w.isNull();
            QDialog drugie;
            QTimer::singleShot(0, &drugie, [&drugie] { drugie.reject(); });
            list::runModal(drugie);
            p.poDrugim = !w.isNull();
        });
        // Through the application's event delivery, as the desktop's key comes.
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent spacja(t, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(&wywolujacy, &spacja);
        }
        powrotDoPetli();
        p.poPowrocie = !w.isNull();
        list::setModalRunner(przed);
        delete w.data();
        return p;
    }
};

TEST_F(WindowLifetimeRun, ARunClosedWithEscIsFreedOnlyAfterItsCallerIsDone) {
    {
        SCOPED_TRACE("a dialog of the base form");
        auto* okno = new Okno(true);
        const Przebieg p = uruchom(okno, [okno] { list::runModal(*okno); });
        EXPECT_TRUE(p.poBiegu);
        EXPECT_TRUE(p.poDrugim);
        EXPECT_FALSE(p.poPowrocie);
    }
    {
        SCOPED_TRACE("a list window as a picker");
        klienci.open();
        ListaKlientow& l = lista();
        QVariant wybrany = 1;
        const Przebieg p = uruchom(&l, [&l, &wybrany] { wybrany = l.pick(QStringLiteral("ID"), 2); });
        EXPECT_EQ(wybrany, QVariant(0));  // cancelled
        EXPECT_TRUE(p.poBiegu);
        EXPECT_TRUE(p.poDrugim);
        EXPECT_FALSE(p.poPowrocie);
    }
    {
        SCOPED_TRACE("a dialog that hides on purpose");
        auto* okno = new Okno(false);
        const Przebieg p = uruchom(okno, [okno] { list::runModal(*okno); });
        EXPECT_TRUE(p.poPowrocie);
    }
}

}  // namespace
}  // namespace rpr::test
