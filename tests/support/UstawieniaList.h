#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "shell/lookup/UstawieniaWyszukiwania.h"

namespace rpr::test {

// The preferences' search settings of the lists given (the others filter without a delay),
// in use while this lives.
class UstawieniaList : public UstawieniaWyszukiwania {
public:
    using Lista = std::pair<ListaWyszukiwania, UstawienieWyszukiwania>;
    UstawieniaList() { UstawUstawieniaWyszukiwania(this); }
    UstawieniaList(std::initializer_list<Lista> listy) : listy_(listy) {
        UstawUstawieniaWyszukiwania(this);
    }
    ~UstawieniaList() override { WycofajUstawieniaWyszukiwania(this); }
    UstawieniaList(const UstawieniaList&) = delete;
    UstawieniaList& operator=(const UstawieniaList&) = delete;

    UstawienieWyszukiwania dla(ListaWyszukiwania lista) const override {
        for (const Lista& l : listy_)
            if (l.first == lista) return l.second;
        return {};
    }

private:
    std::vector<Lista> listy_;
};

}  // namespace rpr::test
