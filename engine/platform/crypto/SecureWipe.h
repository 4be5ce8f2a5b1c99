#pragma once

#include <cstddef>

namespace engine::crypto {

/// Overwrites key material with zeros in a way the optimiser may not drop.
void SecureWipe(void* data, std::size_t size);

}  // namespace engine::crypto
