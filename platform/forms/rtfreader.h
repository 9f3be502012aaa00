// SPDX-License-Identifier: GPL-3.0-or-later
// A small rich-text (RTF) reader for the help documents: paragraphs, alignment, bold, italic,
// underline, font size, font family and colour. Everything else (pictures, headers, document
// information, tables' layout) is passed over so that only the readable text remains.
#pragma once
#include <QByteArray>
class QTextDocument;
namespace forms {
// Fills doc with the rich text of an RTF document. Never throws and never crashes on
// malformed or truncated input; returns false when the data does not start with "{\rtf".
// On false the document is left as it was; otherwise its previous contents are replaced.
bool loadRtf(QTextDocument& doc, const QByteArray& rtf);
} // namespace forms
