/*
 * Scans PostScript text line by line and collects text runs and line segments for each page. The
 * current position and the open run carry over from one line to the next: moveto and lineto update
 * the position, and glyphshow lines add characters to the run. Only lines with the operator in the
 * expected word are understood; others are passed over.
 */
#include "PostScriptReader.h"

#include <map>
#include <sstream>
#include <tuple>

namespace {
// Glyph names of the printable ASCII characters that are not letters.
char GlyphCharacter(const std::string& name) {
  static const std::map<std::string, char> names = {
      {"space", ' '},       {"exclam", '!'},      {"quotedbl", '"'},     {"numbersign", '#'},
      {"dollar", '$'},      {"percent", '%'},     {"ampersand", '&'},    {"quotesingle", '\''},
      {"parenleft", '('},   {"parenright", ')'},  {"asterisk", '*'},     {"plus", '+'},
      {"comma", ','},       {"hyphen", '-'},      {"period", '.'},       {"slash", '/'},
      {"zero", '0'},        {"one", '1'},         {"two", '2'},          {"three", '3'},
      {"four", '4'},        {"five", '5'},        {"six", '6'},          {"seven", '7'},
      {"eight", '8'},       {"nine", '9'},        {"colon", ':'},        {"semicolon", ';'},
      {"less", '<'},        {"equal", '='},       {"greater", '>'},      {"question", '?'},
      {"at", '@'},          {"bracketleft", '['}, {"backslash", '\\'},   {"bracketright", ']'},
      {"asciicircum", '^'}, {"underscore", '_'},  {"grave", '`'},        {"braceleft", '{'},
      {"bar", '|'},         {"braceright", '}'},  {"asciitilde", '~'}};
  // Letters are glyphs named after themselves; an unknown longer name becomes '?', so it still
  // takes a place in the run's text.
  if (name.size() == 1) return name[0];
  auto found = names.find(name);
  return found == names.end() ? '?' : found->second;
}
}  // namespace

bool PsLine::operator<(const PsLine& o) const {
  return std::tie(x1, y1, x2, y2) < std::tie(o.x1, o.y1, o.x2, o.y2);
}

std::ostream& operator<<(std::ostream& out, const PsLine& line) {
  return out << "(" << line.x1 << "," << line.y1 << ")-(" << line.x2 << "," << line.y2 << ")";
}

const PsTextRun* PsPage::Find(const std::string& text) const {
  for (const PsTextRun& run : runs)
    if (run.text == text) return &run;
  return nullptr;
}

std::vector<PsPage> ReadPostScript(const std::string& postScript) {
  std::vector<PsPage> pages;
  std::istringstream in(postScript);
  std::string line;
  int x = 0, y = 0;
  // The run that glyphs are added to; none until a moveto.
  bool inRun = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 7, "%%Page:") == 0) {
      pages.emplace_back();
      inRun = false;
      continue;
    }
    // What comes before the first page marker belongs to no page.
    if (pages.empty()) continue;
    std::istringstream words(line);
    std::string first, second, op;
    words >> first >> second >> op;
    if (op == "moveto" || op == "lineto") {
      int nx = 0, ny = 0;
      try {
        // Operands that stoi cannot read skip the line and leave position and run unchanged.
        nx = std::stoi(first);
        ny = std::stoi(second);
      } catch (...) {
        continue;
      }
      // Drawn from the old position, which then moves to the line's end, so chained lineto lines
      // join up.
      if (op == "lineto") pages.back().lines.push_back({x, y, nx, ny});
      x = nx;
      y = ny;
      inRun = false;
    } else if (second == "glyphshow" && first.size() > 1 && first[0] == '/') {
      // After "100 200 moveto", "/H glyphshow" opens a run at 100, 200 and "/i glyphshow" makes
      // its text "Hi".
      if (!inRun) pages.back().runs.push_back({x, y, ""});
      inRun = true;
      pages.back().runs.back().text += GlyphCharacter(first.substr(1));
    }
  }
  return pages;
}
