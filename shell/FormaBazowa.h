#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <functional>

class QPushButton;
class QStackedWidget;
class QFrame;

namespace rpr {

// A picture control: its picture comes from the program's picture folder, named after it.
class TJvImage : public QLabel {
    Q_OBJECT
public:
    explicit TJvImage(QWidget* parent = nullptr);
    void setStretch(bool s) { setScaledContents(s); }
};

// The dialog most windows inherit: frees itself when closed, however it closes (Esc, its
// buttons, the title bar), and once its children exist (the descendant calls FormCreate at the
// end of its constructor) applies the user's rights when the main window exists and loads its
// pictures.
//
// A window closed during a modal run is freed only once the run has returned, when the caller's
// event loop takes over again: the caller may still read it, free it itself, or open another
// modal window meanwhile without the window being freed under it.
class Tforma_bazowa : public QDialog {
    Q_OBJECT
public:
    explicit Tforma_bazowa(QWidget* parent = nullptr);

    void done(int r) override;
    int exec() override;
    // Runs `run` as the window's modal run (exec, or a test's runner in its place).
    int runModally(const std::function<int()>& run);

    // Puts the focus where the window's showing puts it (shownFocus), when that control can take
    // it. Every showing runs it; the main window runs it again when it brings an embedded window
    // to the front.
    void focusShown();

protected:
    void FormCreate();
    // The control the window's showing focuses; none: the first control of the tab chain, as a
    // dialog's activation gives it.
    virtual QWidget* shownFocus() const { return shownFocus_; }
    void setShownFocus(QWidget* w) { shownFocus_ = w; }
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The preferences window hides instead of being freed.
    bool zwalniajPoZamknieciu_ = true;

private:
    // Each way of closing comes here: frees the window now or after its modal run.
    void freeOnClose();

    QPointer<QWidget> shownFocus_;
    bool inModalRun_ = false;
    bool freeAfterRun_ = false;
};

// Loads every picture control's PNG from the picture folder beside the program.
void WczytajObrazy(QWidget* forma);

// After a modal window or box over `window` has closed: `window` (closed too: the nearest
// shown window below it, else the main window) becomes the active window again, so that its
// focused control takes the keys (a desktop without a window manager leaves none active).
void ActivateAgain(QWidget* window);

// Whether the main window exists (rights are applied only then).
bool IstniejeGlowneOkno();
void UstawGlowneOkno(QWidget* okno);

// The wizard: a page list and Back, Next and Finish buttons.
class TfrmWizard : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmWizard(QWidget* parent = nullptr);

    QFrame* pnWizBottom = nullptr;
    QPushButton* btWstecz = nullptr;
    QPushButton* btDalej = nullptr;
    QPushButton* btZakoncz = nullptr;
    QFrame* pnWizardMain = nullptr;
    QStackedWidget* JvPageList1 = nullptr;
};

}  // namespace rpr
