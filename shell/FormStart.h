#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "core/StartCounts.h"
#include "shell/FormaBazowa.h"

class QAction;

namespace Ui {
class TFormStart;
class TFormStartStandard;
}  // namespace Ui

namespace rpr {

class ZegarJednorazowy;

// Where the start page reads the main window's version check.
struct ZrodloWersji {
    std::function<QString()> odpowiedz;  // the reply text; empty until it came
    std::function<bool()> trwa;          // the check's thread still runs
};

// The start page embedded into the main window: counts of registers, devices and orders taken by
// a worker thread of its own, the published version read from the main window's version check,
// and panels whose clicks run the main window's actions (found by name in the page's window).
class TFormStart : public Tforma_bazowa {
    Q_OBJECT
public:
    struct Opcje {
        bool zave = true;
        ZrodloWersji wersja;
        // The counts; by default countStart() on the main database.
        StartCounter::Counting liczenie;
    };

    explicit TFormStart(Opcje opcje, QWidget* parent = nullptr);
    ~TFormStart() override;

    // Shows a reply of the version check not shown yet; stops Timer1 once the check has ended.
    void PokazWersje();
    // Puts the counts into the labels, formatting each label's design caption.
    void PokazLiczby(const StartCountValues& liczby);
    // The click of a panel, a label or a picture, by its objectName (a child without an action of
    // its own runs its panel's).
    void Kliknij(const QString& nazwa);
    void lbDownloadClick();
    void KontaktClick();
    void StronaClick();

    ZegarJednorazowy& Timer1() { return *timer1_; }
    QUrl adresPobierania() const { return pobierz_; }

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

private:
    QAction* akcja(const QString& nazwa) const;
    void ustawStyl(QWidget* panel, const char* styl);

    std::unique_ptr<Ui::TFormStart> ui_;
    std::unique_ptr<Ui::TFormStartStandard> uiStd_;
    Opcje opcje_;
    std::unique_ptr<ZegarJednorazowy> timer1_;
    QString przetworzona_;
    QUrl pobierz_;
    QPointer<QAction> akcjaStart_;
};

// The main window's action of that name, found from a widget inside it or a dialog it owns.
QAction* AkcjaGlownegoOkna(const QWidget* okno, const QString& nazwa);
// Makes the program's folder the current folder when another one is.
void PrzywrocFolderProgramu();
// A new mail to the maker through the main window's mail action; afterwards the program's folder
// is the current folder again.
void NapiszDoProducenta(const QWidget* okno);

// The start page while it exists.
extern QPointer<TFormStart> FormStart;

}  // namespace rpr
