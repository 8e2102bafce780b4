#pragma once
// One line of text that names a QS message: "program request 5", "mix dump 100
// (166 bytes)". Standard library only.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qs {

std::string DescribeMessage(const std::uint8_t* msg, std::size_t len);

}  // namespace qs
