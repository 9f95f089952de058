// The process entry: it reads no arguments; the steps live in ServerMain.
#include "core/ServerMain.h"

int main()
{
    return ServerMain();
}
