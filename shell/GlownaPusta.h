#pragma once

#include <QMainWindow>

namespace rpr {

// The main window until the real one exists: the title of the edition and an empty client area.
class GlownaPusta : public QMainWindow {
    Q_OBJECT
public:
    explicit GlownaPusta(QWidget* parent = nullptr);

Q_SIGNALS:
    void pokazana();

protected:
    void showEvent(QShowEvent* event) override;
};

// The status bar's text: the edition's name, the version and the settings profile.
QString TekstPaskaStanu();

}  // namespace rpr
