#pragma once

namespace rpr {

// The logged-in user's rights; all false until a login succeeds.
struct TPrawaUzytkownika {
    bool Admin = false;
    bool CanInsert = false;
    bool CanEdit = false;
    bool CanDelete = false;
    bool CanPrint = false;
    bool CanEditPrn = false;
    bool CanSQL = false;
};

extern TPrawaUzytkownika PrawaUzytkownika;

}  // namespace rpr
