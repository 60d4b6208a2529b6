#pragma once

// BIFF8 record types and formula tokens used by the writer and the reader.
namespace rpr::xls::detail::rec {

enum : unsigned {
    FORMULA = 0x0006,
    EOF_ = 0x000A,
    PROTECT = 0x0012,
    PASSWORD = 0x0013,
    EXTERNSHEET = 0x0017,
    NAME = 0x0018,
    WINDOWPROTECT = 0x0019,
    DATEMODE = 0x0022,
    FILEPASS = 0x002F,
    FONT = 0x0031,
    CONTINUE = 0x003C,
    WINDOW1 = 0x003D,
    BACKUP = 0x0040,
    CODEPAGE = 0x0042,
    COLINFO = 0x007D,
    BOUNDSHEET = 0x0085,
    HIDEOBJ = 0x008D,
    MULRK = 0x00BD,
    MULBLANK = 0x00BE,
    MMS = 0x00C1,
    RSTRING = 0x00D6,
    BOOKBOOL = 0x00DA,
    XF = 0x00E0,
    INTERFACEHDR = 0x00E1,
    INTERFACEEND = 0x00E2,
    SST = 0x00FC,
    LABELSST = 0x00FD,
    EXTSST = 0x00FF,
    USESELFS = 0x0160,
    DSF = 0x0161,
    SUPBOOK = 0x01AE,
    PRECISION = 0x000E,
    BLANK = 0x0201,
    DIMENSIONS = 0x0200,
    NUMBER = 0x0203,
    LABEL = 0x0204,
    BOOLERR = 0x0205,
    STRING = 0x0207,
    WINDOW2 = 0x023E,
    RK = 0x027E,
    STYLE = 0x0293,
    FORMAT = 0x041E,
    BOF = 0x0809,
};

// Formula tokens of a defined name: the reference class, with the value and array classes.
enum : unsigned {
    ptgRef3d = 0x3A,
    ptgArea3d = 0x3B,
    ptgRefErr3d = 0x3C,
    ptgAreaErr3d = 0x3D,
};

}  // namespace rpr::xls::detail::rec
