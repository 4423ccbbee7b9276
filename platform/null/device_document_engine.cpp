/*
 * Wraps another document engine and decides each document call by two lists of collection names,
 * worked out once from the schema at construction. A permitted call goes to the owner unchanged; a
 * refused one is answered here, with an empty result for reads and an error for changes. Malformed
 * names or fields are passed on even without the right, so the caller gets the owner's own
 * validation error instead of an answer about permissions.
 */
#include "platform/null/device_document_engine.h"

#include <algorithm>
#include <utility>

#include "platform/format.h"

namespace quorrel {

namespace {

class DeviceDocumentEngine final : public DocumentEngine {
 public:
  DeviceDocumentEngine(DocumentEngine& owner, const DocumentSchema& schema)
      : owner_(owner),
        readable_(schema.Allowing(&CollectionSchema::device, &CollectionAccess::read)),
        writable_(schema.Allowing(&CollectionSchema::device, &CollectionAccess::write)) {}

  DependencyReport CheckDependencies() override { return owner_.CheckDependencies(); }

  Result<DocumentSnapshot> Read(std::string_view collection, std::string_view id) override {
    if (Readable(collection) || !CheckDocumentPath(collection, id).ok())
      return owner_.Read(collection, id);
    // An unreadable collection looks just like a missing document: success with exists false, even
    // when the owner holds that id.
    return DocumentSnapshot{std::string(id), false, {}};
  }

  Result<void> Write(std::string_view collection, std::string_view id,
                     const DocumentFields& fields) override {
    if (!CheckDocumentPath(collection, id).ok() || !CheckDocumentFields(fields).ok())
      return owner_.Write(collection, id, fields);  // refused for its names, as everywhere
    if (!Writable(collection)) return NotAllowed(collection, id);
    // With the write right alone, a device can add documents but not replace them: the first Write
    // of id "a" passes, the second is refused because the owner already has "a". The existence
    // test has to go to the owner, since this view's own Read would report the document as
    // missing.
    if (!Readable(collection)) {
      // The server's update cannot see the document, and its insert meets the one there.
      const Result<DocumentSnapshot> there = owner_.Read(collection, id);
      if (!there.ok()) return Error{there.error()};
      if (there.value().exists) return NotAllowed(collection, id);
    }
    return owner_.Write(collection, id, fields);
  }

  Result<void> Update(std::string_view collection, std::string_view id,
                      const DocumentFields& fields) override {
    // An update needs both rights. With either one missing, the error below is the same whether or
    // not the document exists, so it tells the device nothing about the owner's data.
    if (Readable(collection) && Writable(collection)) return owner_.Update(collection, id, fields);
    if (!CheckDocumentPath(collection, id).ok() || !CheckDocumentFields(fields).ok())
      return owner_.Update(collection, id, fields);
    return Error{Format("no document {0} in collection {1}", id, collection)};
  }

  Result<std::vector<DocumentSnapshot>> ReadAll(std::string_view collection,
                                                std::size_t limit) override {
    if (Readable(collection) || !CheckDocumentName("collection name", collection).ok())
      return owner_.ReadAll(collection, limit);
    return std::vector<DocumentSnapshot>{};
  }

  Result<std::vector<DocumentSnapshot>> QueryTop(std::string_view collection,
                                                 std::string_view field,
                                                 std::size_t limit) override {
    if (Readable(collection) || !CheckQuery(collection, field, limit).ok())
      return owner_.QueryTop(collection, field, limit);
    return std::vector<DocumentSnapshot>{};
  }

  Result<void> Migrate() override { return Error{"only the store's owner makes its tables"}; }

  Result<bool> Delete(std::string_view, std::string_view) override {
    return Error{"only the store's owner removes documents"};
  }

 private:
  static bool Names(const std::vector<std::string>& names, std::string_view collection) {
    return std::find(names.begin(), names.end(), collection) != names.end();
  }
  bool Readable(std::string_view collection) const { return Names(readable_, collection); }
  bool Writable(std::string_view collection) const { return Names(writable_, collection); }
  static Error NotAllowed(std::string_view collection, std::string_view id) {
    return Error{
        Format("cannot write document {0} in collection {1}: not allowed", id, collection)};
  }

  DocumentEngine& owner_;
  std::vector<std::string> readable_;
  std::vector<std::string> writable_;
};

}  // namespace

std::unique_ptr<DocumentEngine> MakeDeviceDocumentEngine(DocumentEngine& owner,
                                                         DocumentSchema schema) {
  // The schema parameter ends with this call, which is fine because the view keeps only the name
  // lists; the owner is kept by reference.
  return std::make_unique<DeviceDocumentEngine>(owner, schema);
}

}  // namespace quorrel
