// Builds the print objects of the printing tests: a row of given height and
// space after, holding one cell with one text.
#pragma once
#include "QX_PrintTable.h"

inline QX_Ref<QX_PrintText> MakeText(const char* text, const QX_Rect& rect, const QX_PrintFont* font,
                                     int justify = QX_PrintText::kJustifyLeft) {
  return QX_Ref<QX_PrintText>(new QX_PrintText(text, rect, font, justify));
}

inline QX_Ref<QX_PrintRow> MakeRow(int height, int spaceAfter, const QX_Rect& cellRect, QX_Ref<QX_PrintText> text) {
  QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
  cell->rect = cellRect;
  cell->texts.Add(text);
  QX_Ref<QX_PrintRow> row(new QX_PrintRow);
  row->rect = QX_Rect(0, 0, 2000, height);
  row->spaceAfter = spaceAfter;
  row->cells.Add(cell);
  return row;
}
