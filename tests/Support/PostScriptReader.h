// Reads back what the PostScript driver printed: on each page the text runs
// (the position of a "moveto" and the "/name glyphshow" lines after it) and
// the lines ("moveto" then "lineto"). Positions are printer device units with
// y growing downwards; a run's y is its baseline.
#pragma once
#include <ostream>
#include <string>
#include <vector>

struct PsTextRun {
  int x, y;
  std::string text;
};

struct PsLine {
  int x1, y1, x2, y2;
  bool operator==(const PsLine& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
  bool operator<(const PsLine& o) const;
};

std::ostream& operator<<(std::ostream& out, const PsLine& line);

struct PsPage {
  std::vector<PsTextRun> runs;
  std::vector<PsLine> lines;
  // The first run with exactly this text, or null.
  const PsTextRun* Find(const std::string& text) const;
};

std::vector<PsPage> ReadPostScript(const std::string& postScript);
