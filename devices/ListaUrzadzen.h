#pragma once

namespace rpr {

// What the device record asks of an open device list around a save: its filter, and its due
// page that an inserted device is not shown on.
class ListaUrzadzen {
public:
    virtual ~ListaUrzadzen() = default;
    virtual bool filtrWlaczony() const = 0;
    virtual void ustawFiltr(bool wlaczony) = 0;
    virtual bool stronaTerminow() const = 0;
    virtual void pokazKartoteke() = 0;
};

// The open device list (nullptr when none); the list installs itself while it lives.
ListaUrzadzen* OtwartaListaUrzadzen();
void UstawListeUrzadzen(ListaUrzadzen* lista);

}  // namespace rpr
