#!/usr/bin/python3
# Prints what python3-xlrd reads from a workbook, as JSON: sheets with their cells (dates through
# xldate, which leaves serials before 1 March 1900 as numbers, and their number format), column
# widths and defined names.
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = {'datemode': book.datemode, 'sheets': [], 'names': []}
kinds = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_NUMBER: 'number', xlrd.XL_CELL_DATE: 'date',
         xlrd.XL_CELL_BOOLEAN: 'boolean', xlrd.XL_CELL_ERROR: 'error'}
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype not in kinds:
                continue
            value = cell.value
            entry = [r, c, kinds[cell.ctype], value]
            if cell.ctype == xlrd.XL_CELL_DATE:
                try:
                    value = '%04d-%02d-%02d %02d:%02d:%02d' % xlrd.xldate.xldate_as_tuple(value, book.datemode)
                except xlrd.xldate.XLDateAmbiguous:
                    pass  # before 1 March 1900: the serial itself
                entry = [r, c, 'date', value, book.format_map[book.xf_list[cell.xf_index].format_key].format_str]
            cells.append(entry)
    widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
    out['sheets'].append({'name': sheet.name, 'rows': sheet.nrows, 'cells': cells, 'widths': widths})
for name in book.name_obj_list:
    ref = name.area2d() if name.result is not None and name.result.kind == xlrd.oREF else None
    entry = {'name': name.name, 'scope': name.scope}
    if ref:
        sheet, r1, r2, c1, c2 = ref
        entry.update(sheet=book.sheet_names().index(sheet.name), area=[r1, r2 - 1, c1, c2 - 1])
    out['names'].append(entry)
json.dump(out, sys.stdout, ensure_ascii=False)
