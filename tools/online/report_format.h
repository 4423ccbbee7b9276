#pragma once
// The operator tool's lists in the form asked for: a table for people (tab-separated, control
// characters shown as \xNN so store text cannot drive the terminal), JSON or CSV for programs.

#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace quorrel::online_tool {

enum class ReportFormat { Table, Json, Csv };

// "table", "json" or "csv"; false for anything else.
bool ParseReportFormat(std::string_view text, ReportFormat& format);

// Text from the store fit for a terminal.
std::string Printable(std::string_view text);

// Rows of cells under named columns; each cell a JSON string or number.
struct Report {
  std::string name;  // the JSON form's member: {"<name>": [{column: cell, ...}, ...]}
  std::vector<std::string> columns;
  std::vector<std::vector<JsonNode>> rows;
};

// The table has no header line (as the tool always printed it); CSV has one; JSON is one line.
std::string RenderReport(const Report& report, ReportFormat format);

}  // namespace quorrel::online_tool
