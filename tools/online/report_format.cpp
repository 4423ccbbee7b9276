/*
 * Turns a report of named columns and rows of JSON cells into one string in the form asked for.
 * RenderReport picks the path: table cells go through CellText and then Printable, CSV cells
 * through CellText and then CsvCell, while JSON takes the nodes themselves, so numbers stay
 * numbers there. A null is therefore an empty cell in the table and in CSV, but is handed on as a
 * null node in JSON.
 */
#include "tools/online/report_format.h"

namespace quorrel::online_tool {

bool ParseReportFormat(std::string_view text, ReportFormat& format) {
  if (text == "table")
    format = ReportFormat::Table;
  else if (text == "json")
    format = ReportFormat::Json;
  else if (text == "csv")
    format = ReportFormat::Csv;
  else
    return false;
  return true;
}

std::string Printable(std::string_view text) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and pass for
  // control characters.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // High four bits first, then the low four: a tab (0x09) becomes \x09 and cannot split a
      // table cell in two.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {

// A missing figure (null) is an empty cell.
std::string CellText(const JsonNode& cell) {
  if (cell.type() == JsonNode::Type::Null) return {};
  return cell.type() == JsonNode::Type::String ? cell.AsText() : cell.ToJson();
}

// RFC 4180: a cell with a comma, quote or line break goes in quotes, its quotes doubled.
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    // The cell say "hi" comes out as "say ""hi""".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string RenderReport(const Report& report, ReportFormat format) {
  std::string out;
  switch (format) {
    case ReportFormat::Table:
      for (const auto& row : report.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (i > 0) out += '\t';
          out += Printable(CellText(row[i]));
        }
        out += '\n';
      }
      break;
    case ReportFormat::Csv:
      for (std::size_t i = 0; i < report.columns.size(); ++i)
        out += (i > 0 ? "," : "") + CsvCell(report.columns[i]);
      out += "\r\n";
      for (const auto& row : report.rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
          out += (i > 0 ? "," : "") + CsvCell(CellText(row[i]));
        out += "\r\n";
      }
      break;
    case ReportFormat::Json: {
      std::vector<JsonNode> objects;
      for (const auto& row : report.rows) {
        std::vector<JsonNode::Member> members;
        // Stops at the shorter of the two, as a cell without a column has no member name.
        for (std::size_t i = 0; i < row.size() && i < report.columns.size(); ++i)
          members.emplace_back(report.columns[i], row[i]);
        objects.push_back(JsonNode::MakeObject(std::move(members)));
      }
      out =
          JsonNode::MakeObject({{report.name, JsonNode::MakeArray(std::move(objects))}}).ToJson() +
          "\n";
      break;
    }
  }
  return out;
}

}  // namespace quorrel::online_tool
