// Windows a clerk opens from inside another window's modal run, on a real X server with the main
// window shown: each window, where the program places it, is captured by its X window id as xwd
// takes it, and the capture must hold what Qt renders for the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ListWindow.h"
#include "support/WindowCapture.h"

using namespace rpr;

namespace {

struct NestedWindow {
    const char* name;
    const char* opensOuter;  // the register list's action that opens the outer window
    const char* button;      // the outer window's button that opens the nested one
    const char* title;       // the nested window's
};

const NestedWindow kWindows[] = {
    {"InspectionFromHistory", "Historia1", "btWykonajPrzeglad", "Wykonanie przeglądu"},
    {"DatesEditorFromHistory", "Historia1", "btEdytujDaty", "Edycja dat przeglądów"},
    {"InstallationFromHistory", "Historia4", "btNowaInstalacja", "Instalacja kasy fiskalnej."},
    {"InstallationFromRegisterRecord", "AcPoprawKase", "btnNewInstKasy",
     "Instalacja kasy fiskalnej."},
};

// Shares of alike pixels and colours a capture showing the window holds at least.
constexpr double kAlike = 0.95;
constexpr int kColours = 16;

class NestedWindowCapture : public test::OknaZGlownymOknem,
                            public ::testing::WithParamInterface<int> {
protected:
    bool zave() const override { return true; }

    void SetUp() override {
        OknaZGlownymOknem::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs its own X server: Xvfb is not installed (package xvfb)";
        ui.tak = true;  // "Tak" to the question before an installation
        registerList = qobject_cast<list::ListWindow*>(
            WindowRegistry::global().embed(QStringLiteral("TFrmListaKasTC")));
        ASSERT_TRUE(registerList);
        QCoreApplication::processEvents();
        // An active register with inspections, so the dates editor has some to edit.
        const qint64 withInspections =
            Modul_bazy->ADOConReparant
                .scalar(
                    QStringLiteral("SELECT min(k.Id) FROM kasy k WHERE k.Status = 1 AND "
                                   "EXISTS (SELECT 1 FROM HistPrzegladow h WHERE h.KasaID = k.Id)"))
                .toLongLong();
        ASSERT_GT(withInspections, 0);
        ASSERT_TRUE(registerList->dataSet().locate(QStringLiteral("Id"), withInspections));
    }
    void TearDown() override {
        if (registerList) registerList->close();
        OknaZGlownymOknem::TearDown();
    }

    // Waits until a capture of the shown window by its id holds what Qt renders for it, or the
    // deadline passes, and checks the last capture.
    static void expectCapturedAsRendered(QWidget* window) {
        QPointer<QWidget> w = window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QImage captured, rendered;
        QString error;
        // The last capture is checked below, whether the wait saw it or not.
        (void)QTest::qWaitFor(
            [&] {
                if (!w) return true;
                rendered = w->grab().toImage();
                captured = test::captureByWindowId(w->windowHandle()->winId(), &error);
                return captured.isNull() || test::sharedPixels(captured, rendered) >= kAlike;
            },
            15000);
        ASSERT_TRUE(w) << "the window went while it was captured";
        ASSERT_FALSE(captured.isNull()) << error.toStdString();
        EXPECT_GT(test::colourCount(captured), kColours) << "the capture holds one plain area";
        EXPECT_GE(test::sharedPixels(captured, rendered), kAlike)
            << "captured " << captured.width() << "x" << captured.height() << " in "
            << test::colourCount(captured) << " colours, rendered " << rendered.width() << "x"
            << rendered.height() << " in " << test::colourCount(rendered) << " colours";
    }

    QPointer<list::ListWindow> registerList;
};

TEST_P(NestedWindowCapture, CaptureByIdHoldsTheWindow) {
    const NestedWindow& n = kWindows[GetParam()];
    QAction* opener = registerList->findChild<QAction*>(QString::fromLatin1(n.opensOuter));
    ASSERT_TRUE(opener) << n.opensOuter;
    bool nested = false;
    const bool outer = wOknie(
        [opener] { opener->trigger(); },
        [&](QWidget* outerWindow) {
            auto* button = outerWindow->findChild<QAbstractButton*>(QString::fromLatin1(n.button));
            if (button && button->isVisible() && button->isEnabled())
                nested = wOknie([button] { button->click(); },
                                [&](QWidget* w) {
                                    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(n.title));
                                    expectCapturedAsRendered(w);
                                },
                                true);
            else
                ADD_FAILURE() << n.button << " cannot be pressed";
            if (auto* d = qobject_cast<QDialog*>(outerWindow)) d->reject();
        });
    EXPECT_TRUE(outer) << n.opensOuter << " opened no window";
    EXPECT_TRUE(nested) << n.button << " opened no window";
}

// A tooltip is a window whose X window Qt replaces when it shows it: over the history it is
// captured as it shows too, and like every window of the program it uses the screen's colormap.
TEST_F(NestedWindowCapture, TooltipOverTheHistory) {
    QAction* opener = registerList->findChild<QAction*>(QStringLiteral("Historia1"));
    ASSERT_TRUE(opener);
    bool shown = false;
    const bool history =
        wOknie([opener] { opener->trigger(); },
               [&](QWidget* outerWindow) {
                   // Shown before, the tooltip would go at the history's activation.
                   EXPECT_TRUE(QTest::qWaitForWindowActive(outerWindow));
                   QToolTip::showText(outerWindow->mapToGlobal(outerWindow->rect().center()),
                                      QStringLiteral("Przeglądy ustawowe wykonane"), outerWindow);
                   QPointer<QWidget> tip;
                   for (QWidget* w : QApplication::topLevelWidgets())
                       if (w->windowType() == Qt::ToolTip && w->isVisible()) tip = w;
                   shown = tip != nullptr;
                   if (tip) expectCapturedAsRendered(tip);
                   if (tip) {
                       EXPECT_TRUE(test::usesScreenColormap(tip->windowHandle()->winId()));
                   }
                   QToolTip::hideText();
                   if (auto* d = qobject_cast<QDialog*>(outerWindow)) d->reject();
               });
    EXPECT_TRUE(history);
    EXPECT_TRUE(shown) << "no tooltip shown";
}

INSTANTIATE_TEST_SUITE_P(Windows, NestedWindowCapture,
                         ::testing::Range(0, int(std::size(kWindows))),
                         [](const auto& i) { return std::string(kWindows[i.param].name); });

}  // namespace
