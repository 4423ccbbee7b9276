#include "platform/shared_library.h"

#include <dlfcn.h>

namespace quorrel {

SharedLibrary::SharedLibrary(const char* soname) {
  // Bound now, so a library that cannot be used fails here rather than at some later call.
  handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = ::dlerror();
    error_ = std::string("cannot open ") + soname + ": " + (why != nullptr ? why : "not found");
  }
}

void* SharedLibrary::Find(const char* symbol) {
  if (handle_ == nullptr) return nullptr;
  ::dlerror();
  void* found = ::dlsym(handle_, symbol);
  if (found == nullptr && error_.empty()) error_ = std::string("the library has no ") + symbol;
  return found;
}

}  // namespace quorrel
