/*
 * Views the environment's own text in place; an unset variable reads as an empty one.
 */
#include <cstdlib>

#include "platform/platform.h"

namespace vantor::platform {

std::string_view EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace vantor::platform
