#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <memory>

#include "printouts/engine/ui/PaperCatalogue.h"

namespace Ui {
class TformUstawKoperte;
}

namespace rpr {

// The paper or envelope of the envelope printouts: a paper the printer offers, or a size of the
// user's own in millimetres.
class TformUstawKoperte : public QDialog {
    Q_OBJECT
public:
    // `papiery`: the printer's catalogue (empty: the default printer's).
    explicit TformUstawKoperte(QWidget* parent = nullptr, QList<report::PaperInfo> papiery = {});
    ~TformUstawKoperte() override;

    // Shows the values, runs the dialog modally and, on "Wybierz", gives back the paper name and
    // the sizes cut to whole millimetres. True on "Wybierz".
    bool Execute(quint16& pgSzerokosc, quint16& pgWysokosc, QString& pgRodzaj);

    // Window logic, callable without exec().
    void Pokaz(quint16 pgSzerokosc, quint16 pgWysokosc, const QString& pgRodzaj);
    // Enables the sizes for the user's own size, else shows the paper's own sizes.
    void ComboBoxRodzPapieruChange();
    void Odczytaj(quint16& pgSzerokosc, quint16& pgWysokosc, QString& pgRodzaj) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<Ui::TformUstawKoperte> ui_;
    QList<report::PaperInfo> papiery_;
};

extern QPointer<TformUstawKoperte> formUstawKoperte;

// The caller's label of its three values: name, LF CR, width "mm x " height "mm".
QString OpisKoperty(const QString& pgRodzaj, quint16 pgSzerokosc, quint16 pgWysokosc);

// The three envelope values a printout window keeps in its settings section.
struct Koperta {
    QString pgRodzaj = QStringLiteral("A4");
    quint16 pgWysokosc = 297;
    quint16 pgSzerokosc = 210;

    void Wczytaj(const QString& sekcja);
    void Zapisz(const QString& sekcja) const;
    QString Opis() const { return OpisKoperty(pgRodzaj, pgSzerokosc, pgWysokosc); }
};

// What the callers do: the dialog in its global instance with the hourglass around it, then the
// values stored in the section whatever the answer. True on "Wybierz".
bool WybierzKoperte(Koperta& koperta, const QString& sekcja, QList<report::PaperInfo> papiery = {});

}  // namespace rpr
