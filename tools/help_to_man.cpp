// SPDX-License-Identifier: GPL-2.0-or-later
// Turns `sidpanel --help` into the manual page sidpanel(1), so the two never disagree.
//
//   help_to_man VERSION DATE < help.txt > sidpanel.1
//
// The help text's shape: "Usage: ..." first; lines at column 0 are paragraphs, except a line
// "Title:" that opens a section; an entry is indented two spaces, its term separated from its
// text by two or more spaces, and lines indented further continue the text. A line "Sound
// directory in use: ..." tells about the machine the help was printed on and is left out.

#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A line starting with a period or an apostrophe would be read as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// Option and command names bold, the words standing for values (all capitals) in italics.
std::string Term(const std::string& term) {
  std::istringstream words(term);
  std::string out, word;
  while (words >> word) {
    bool upper = false, lower = false;
    for (char c : word) {
      upper = upper || (c >= 'A' && c <= 'Z');
      lower = lower || (c >= 'a' && c <= 'z');
    }
    if (!out.empty()) out += ' ';
    out += (upper && !lower ? "\\fI" : "\\fB") + Escape(word) + "\\fR";
  }
  return out;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: help_to_man VERSION DATE < help.txt > sidpanel.1\n";
    return 2;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(std::cin, line);) lines.push_back(line);
  if (lines.empty() || lines[0].rfind("Usage: sidpanel", 0) != 0) {
    std::cerr << "help_to_man: the help text does not start with \"Usage: sidpanel\"\n";
    return 1;
  }

  std::ostream& out = std::cout;
  out << ".\\\" Made from the output of sidpanel --help by tools/help_to_man; edit that text.\n"
      << ".TH SIDPANEL 1 \"" << argv[2] << "\" \"sidpanel " << argv[1] << "\" \"User Commands\"\n"
      << ".SH NAME\n"
      << "sidpanel \\- control panel for the MOS 6581 (SID) sound chip\n"
      << ".SH SYNOPSIS\n"
      << ".B sidpanel\n"
      << Escape(lines[0].substr(std::string("Usage: sidpanel").size() + 1)) << "\n"
      << ".SH DESCRIPTION\n";

  const std::regex header(R"(^([A-Z][A-Za-z /-]*):$)");
  const std::regex entry(R"(^  (\S(?:\S| (?! ))*)(?:\s{2,}(.*))?$)");
  const std::regex continued(R"(^\s{4,}(\S.*)$)");
  bool inParagraph = false, pendingBreak = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::smatch m;
    if (line.rfind("Sound directory in use:", 0) == 0) continue;
    if (line.empty()) {
      pendingBreak = inParagraph;
      inParagraph = false;
      continue;
    }
    if (std::regex_match(line, m, header)) {
      out << ".SH " << Upper(m[1]) << "\n";
      pendingBreak = false;
    } else if (std::regex_match(line, m, continued)) {
      out << Escape(m[1]) << "\n";
    } else if (std::regex_match(line, m, entry)) {
      out << ".TP\n" << Term(m[1]) << "\n";
      if (m[2].matched && !m[2].str().empty()) out << Escape(m[2]) << "\n";
      pendingBreak = false;
    } else {
      if (pendingBreak) out << ".PP\n";
      pendingBreak = false;
      inParagraph = true;
      out << Escape(line) << "\n";
    }
  }
  out << ".SH SEE ALSO\n"
      << "The README and /usr/share/doc/sidpanel; the factory sounds are listed in "
         "share/sidpanel/Presets/README.\n";
  return 0;
}
