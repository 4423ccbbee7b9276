// content/online/seed.json (and the operator tool's `create --seed`): the documents a new store
// is seeded with. Every accepted document's fields must read back the same from the JSON text the
// tool writes for them.
#include "fuzz/fuzz_target.h"
#include "platform/document_seed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  const Result<std::vector<SeedDocument>> seed = ParseDocumentSeed(fuzz::Text(data, size));
  if (!seed.ok()) return 0;
  for (const SeedDocument& document : seed.value()) {
    if (document.collection.empty() || document.id.empty())
      fuzz::Broken("a seed document without a collection or an id was accepted");
    const Result<JsonNode> written = ParseJson(DocumentFieldsToJson(document.fields));
    if (!written.ok()) fuzz::Broken("the fields of a seed document write as invalid JSON");
    const Result<DocumentFields> again = DocumentFieldsFromJson(written.value());
    if (!again.ok() || !(again.value() == document.fields))
      fuzz::Broken("the fields of a seed document do not read back the same");
  }
  return 0;
}
