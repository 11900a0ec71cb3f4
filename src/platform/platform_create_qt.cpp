#include "platform.h"

std::unique_ptr<Platform> Platform::create()
{
    return std::make_unique<Platform>();
}
