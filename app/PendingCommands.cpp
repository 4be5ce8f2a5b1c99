// Commands whose subsystems have not landed yet. Each moves to its own file when it does.

#include "app/Commands.h"

namespace app {


}  // namespace app
