#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "printouts/engine/Template.h"

// The template file: our own XML (root <reparant-report version="1">), kept under the
// .fr3 names of the printouts. See docs/report-template-format.md.
namespace rpr::report {

struct TemplateReadResult {
    bool ok = false;
    QString error;  // Polish, for the user
    Template tmpl;
};

TemplateReadResult readTemplate(const QByteArray& data);
TemplateReadResult readTemplateFile(const QString& path);

QByteArray writeTemplate(const Template& t);
bool writeTemplateFile(const Template& t, const QString& path, QString* error);

// Structure and expressions of a template; empty when sound, else the first fault.
QString validateTemplate(const Template& t);
// The faults that would make preparation run away or print nonsense (a detail on its master's
// source, an aggregate in a group condition); empty when there is none.
QString preparationFault(const Template& t);

// Attribute values as the file writes them, for editors of templates.
QString frameSidesText(const Frame& f);  // "all", or some of "left top right bottom"
bool parseFrameSides(const QString& s, Frame& f);
QString displayFormatText(const DisplayFormat& f);  // "number:#,##0.00", empty for none
bool parseDisplayFormat(const QString& s, DisplayFormat& f);
// For HAlign, VAlign, ObjectStretch, CheckMark and DataRange.
template <class E>
QString attributeValue(E e);
template <class E>
bool parseAttributeValue(const QString& s, E& e);
template <class E>
QStringList attributeValues();

}  // namespace rpr::report
