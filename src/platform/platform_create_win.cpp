#include "platform.h"

#include "win/winplatform.h"

std::unique_ptr<Platform> Platform::create()
{
    return std::make_unique<WinPlatform>();
}
