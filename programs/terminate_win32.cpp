// The program's terminate handler: an uncaught exception ends the process at once.
// The toolchain's default handler first prints the exception's type, demangled,
// to standard error, which a windowed program does not have; defining it here
// keeps its demangler (about 45 KB) out of the program.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
