/*
 * Gives dependency states their names and checks an ordered query's collection, field and limit
 * before an engine runs it.
 */
#include "platform/document_engine.h"

#include "platform/format.h"

namespace quorrel {

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::Unreachable:
      return "Unreachable";
    case DependencyStatus::NotSetUp:
      return "NotSetUp";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

Result<void> CheckQuery(std::string_view collection, std::string_view field, std::size_t limit) {
  QUORREL_TRY(CheckDocumentName("collection name", collection));
  QUORREL_TRY(CheckDocumentName("field name", field));
  // Zero is refused rather than read as no limit, and kAllDocuments, the largest size_t, is over
  // the maximum too.
  if (limit == 0 || limit > kMaxQueryLimit)
    return Error{Format("query limit {0} is outside 1 to {1}", limit, kMaxQueryLimit)};
  return {};
}

}  // namespace quorrel
