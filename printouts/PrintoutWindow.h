#pragma once

#include <QString>
#include <memory>

#include "printouts/OknoWydruku.h"
#include "shell/FormaBazowa.h"

class QAction;
class QCheckBox;
class QListWidget;

namespace Ui {
class PrintoutWindow;
}

namespace rpr {

// The registry name of the report designer; while nobody registers it, designing and new own
// templates stay disabled.
inline const QString kProjektantRaportu = QStringLiteral("ProjektantRaportu");

// The one base of the printout windows: the choice of a printout (the derived window's widget on
// the built-in page), print, preview, design, export, the company's own template for the choice,
// restoring the default, and the own-template page. A window declares only its differences.
class PrintoutWindow : public Tforma_bazowa, public OknoWydruku {
    Q_OBJECT
public:
    struct Settings {
        RodzajOknaWydruku kind = RodzajOknaWydruku::TFormWydruki;
        QString caption = QStringLiteral("Wydruki");
        QString printDialogBox = QStringLiteral("chkPRNDialog");  // name of the check box
        bool printDialogBoxTwoLines = false;
        QString designCaption = QStringLiteral("Projektowanie");
        QString ownTemplatesFolder;  // below the templates folder; empty: no own-template page
        QString settingsKey;         // where the check box is stored
        bool closeDataSetsOnClose = false;
        bool hourglassInPreview = true;
    };

    PrintoutWindow(Settings settings, QWidget* parent = nullptr);
    ~PrintoutWindow() override;

    // --- OknoWydruku
    RodzajOknaWydruku rodzajOkna() const override { return settings_.kind; }
    // Resolves and loads the template of the current choice (or the selected own file) and calls
    // PrzygotujDane.
    bool CoDrukowac() override;
    QWidget* oknoRodzica() override { return this; }

    // --- The actions (callable without exec()).
    bool ActionDrukujExecute();
    bool ActionPodgladExecute();
    bool acProjektujExecute();
    void acPrzywrocDomyslneExecute();
    bool acWybierzWzorzecExecute();
    bool acNowyExecute();
    bool acKopujExecute();
    bool acUsunExecute();
    // Exports through the module's menu entry of that object name.
    bool Eksportuj(const QString& entry);

    // The own-template page is shown; its folder and the selected file.
    bool ownPageActive() const;
    void showOwnPage(bool own);
    QString ownFolder() const;
    QString selectedOwnFile() const;
    void selectOwnFile(const QString& name);
    void refreshOwnFiles();

protected:
    // The built-in page where the derived window puts its choice.
    QWidget* choicePage() const;
    // A new widget filling the built-in page, for the derived window's form.
    QWidget* choiceWidget();
    // The own-template page, where a window may add its options.
    QWidget* ownPage() const;
    // Opens the datasets and sets the report variables of the current choice; false when
    // nothing is to be printed.
    virtual bool PrzygotujDane() { return true; }
    // After the built-in or the own-template page became the shown one.
    virtual void pageShown(bool /*own*/) {}
    // Right after the derived constructor: rights, stored settings.
    void finishCreate();
    void closeEvent(QCloseEvent* e) override;
    // Centred on the main window.
    void showEvent(QShowEvent* e) override;
    // The showing puts the focus on the choice of a printout: the shown page's first control
    // (the list of printouts), a radio button's chosen one.
    QWidget* shownFocus() const override;

private:
    QAction* action(const char* name, const QString& caption);
    void pageChanged();
    void applyDesignerState();

    Settings settings_;
    std::unique_ptr<Ui::PrintoutWindow> ui_;
    QCheckBox* printDialog_ = nullptr;
};

}  // namespace rpr
