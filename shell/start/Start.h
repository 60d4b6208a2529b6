#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "shell/Preferencje.h"

namespace rpr {

struct Edycja;
class JedynaInstancja;

// Objects of the start-up that are not windows: the single-instance guard and shared resources.
class TdmNonVisual : public QObject {
    Q_OBJECT
public:
    explicit TdmNonVisual(QObject* parent = nullptr);
    JedynaInstancja* JvAppInst = nullptr;
};

extern QPointer<TdmNonVisual> dmNonVisual;
// The main window once the login succeeded.
extern QPointer<QWidget> GlowneForm;

// Creates the splash and the start-up objects in the edition's order, advancing the splash after
// each. False when another copy of the program already runs (it was brought to the front).
// `nazwaInstancji` names the single-instance guard (empty: the edition's own for this user).
bool UtworzModulyStartowe(const Edycja& edycja, const QString& nazwaInstancji = {});
// Frees the start-up objects that exist, each emptying its global; the single-instance guard and
// the second data module stay until the process ends (ZwolnijResztę frees them).
void ZwolnijModulyStartowe();
// Creates the main window after the login; its first showing advances the splash and frees it.
QWidget* UtworzGlowneOkno();
void ZwolnijReszte();

// Runs at start-up once the paths are known, with the templates folder (the printouts fill it).
void UstawPrzygotowanieWzorcow(std::function<void(const QString& folderWzorcow)> f);

}  // namespace rpr
