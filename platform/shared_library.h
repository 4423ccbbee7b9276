#pragma once
// A shared library opened by name when a backend first needs it, not by the dynamic loader at
// start: the libraries behind the network, the document server, sound and pictures pull in dozens
// more, and each one the loader maps and binds at start delays the first frame.
//
// A backend keeps one for the life of the process (a library is never closed: some leave
// handlers behind) and takes every function it calls from it with Bind, each checked.

#include <string>

namespace quorrel {

class SharedLibrary {
 public:
  // Opens `soname` (e.g. "libcurl.so.4"); ok() says whether it could, error() why not.
  explicit SharedLibrary(const char* soname);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool ok() const { return handle_ != nullptr && error_.empty(); }
  const std::string& error() const { return error_; }

  // Sets `function` to the library's `symbol`; a symbol it lacks makes the library not ok.
  template <typename Function>
  void Bind(Function*& function, const char* symbol) {
    function = reinterpret_cast<Function*>(Find(symbol));
  }

 private:
  void* Find(const char* symbol);

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace quorrel
