// The window has no console, so the handler that libstdc++ calls on an
// uncaught exception would print its message (the exception's type, which it
// demangles) to nowhere. Replacing it leaves out the demangler and the printf
// it needs: about a ninth of the exe. Every exception is caught at the
// window's boundaries anyway; this runs only if that fails.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
