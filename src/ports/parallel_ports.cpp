// SPDX-License-Identifier: GPL-2.0-or-later
#include "ports/parallel_ports.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/legacy_ports.h"

namespace sidpanel {

namespace {

// Collects the I/O address blocks that belong to parallel ports and checks bases and addresses
// against them. ListParallelPortBlocks starts with the legacy blocks and appends what three kernel
// sources yield, each read by its own helper that skips entries it cannot parse. The list may hold
// duplicates and overlaps: both checks look for one matching block, so neither those nor the order
// matter.
std::optional<std::uint64_t> Number(std::string_view text, int base) {
  // from_chars does not accept a 0x prefix, which the PCI files carry and /proc/ioports does not.
  if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first bad character without an error, so the end is compared too: 037g
  // is refused rather than read as 0x37. Overflow shows up in ec.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Lines "  0378-037a : parport0", nested by indentation. Calls `each` with first, last and name.
template <typename Each>
void ReadIoports(const std::filesystem::path& file, Each each) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const std::string text = Trim(line);
    const auto dash = text.find('-'), colon = text.find(" : ");
    // A dash after the separator belongs to the name, so such a line holds no range.
    if (dash == std::string::npos || colon == std::string::npos || dash > colon) continue;
    const auto first = Number(text.substr(0, dash), 16);
    const auto last = Number(Trim(text.substr(dash + 1, colon - dash - 1)), 16);
    if (!first || !last || *last < *first || *last > 0xFFFF) continue;
    each(static_cast<std::uint32_t>(*first), static_cast<std::uint32_t>(*last),
         Trim(text.substr(colon + 3)));
  }
}

void AddKernelPorts(const std::filesystem::path& root, std::vector<PortBlock>& blocks) {
  std::error_code ec;
  // A missing directory sets ec and the body never runs. An error midway ends the walk but keeps
  // the blocks found so far.
  for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind("parport", 0) != 0) continue;
    std::ifstream in(it->path() / "base-addr");
    std::string base, high;
    if (!(in >> base)) continue;
    in >> high;
    const std::string source = (it->path() / "base-addr").string();
    // The driver drives three registers at the base at least, and the ECR block when it has one.
    for (const std::string& field : {base, high}) {
      // The fields 888 and 1912 give 0x378 to 0x37A and 0x778 to 0x77A, the second covering the
      // ECR at base + 0x402. A missing second field stays an empty string, which Number refuses.
      const auto value = Number(field, 10);
      if (value && *value != 0 && *value + 2 <= 0xFFFF) {
        blocks.push_back(
            {static_cast<std::uint32_t>(*value), static_cast<std::uint32_t>(*value + 2), source});
      }
    }
  }
}

void AddPciPorts(const std::filesystem::path& root, std::vector<PortBlock>& blocks) {
  constexpr std::uint64_t kParallelController = 0x0701;
  constexpr std::uint64_t kIoResource = 0x100;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::ifstream classFile(it->path() / "class");
    std::string classText;
    if (!(classFile >> classText)) continue;
    const auto deviceClass = Number(classText, 16);
    // The low byte is the programming interface and may differ between cards: 0x070103 shifted
    // right by 8 gives 0x0701 and matches.
    if (!deviceClass || (*deviceClass >> 8) != kParallelController) continue;
    std::ifstream resources(it->path() / "resource");
    for (std::string line; std::getline(resources, line);) {
      std::istringstream fields(line);
      std::string start, last, flags;
      if (!(fields >> start >> last >> flags)) continue;
      const auto s = Number(start, 16), l = Number(last, 16), f = Number(flags, 16);
      // Unused entries are all zeros and memory regions lack the I/O flag, so only I/O regions
      // within the 16-bit address space remain.
      if (!s || !l || !f || (*f & kIoResource) == 0 || *s == 0 || *l < *s || *l > 0xFFFF) continue;
      blocks.push_back({static_cast<std::uint32_t>(*s), static_cast<std::uint32_t>(*l),
                        "PCI parallel port " + it->path().filename().string()});
    }
  }
}

}  // namespace

std::vector<PortBlock> ListParallelPortBlocks(const KernelTrees& trees) {
  std::vector<PortBlock> blocks;
  for (const std::int32_t base : legacy::kCandidateBases) {
    const auto b = static_cast<std::uint32_t>(base);
    // The port at 0x3BC has four registers; the others eight.
    blocks.push_back({b, b + (base == legacy::kLpt3Base ? 3u : 7u), "legacy parallel port"});
    // For 0x378 this is 0x778 to 0x77A, which lets InParallelPortBlock accept a legacy port's ECR.
    blocks.push_back({b + 0x400, b + 0x402, "legacy parallel port"});
  }
  // Without CAP_SYS_ADMIN every range reads 0000-0000: nothing is listed from there then.
  ReadIoports(trees.ioports, [&](std::uint32_t first, std::uint32_t last, const std::string& n) {
    if (n.rfind("parport", 0) == 0 && first != 0) blocks.push_back({first, last, "/proc/ioports"});
  });
  AddKernelPorts(trees.parport, blocks);
  AddPciPorts(trees.pciDevices, blocks);
  return blocks;
}

Failure RefuseDirectBase(std::uint16_t base, const std::vector<PortBlock>& blocks) {
  const bool listed = std::any_of(blocks.begin(), blocks.end(), [base](const PortBlock& b) {
    // The base must open the block, not merely lie in it: with 0x378 to 0x37F listed, 0x378 passes
    // but 0x37A does not. The unsigned 2u makes the sum 32 bits wide, so it cannot wrap at 0xFFFF.
    return b.first == base && b.last >= base + 2u;
  });
  if (listed) return std::nullopt;
  return Message::Of(TRANSLATABLE("Message",
                                  "%1 is no parallel port the kernel knows of (none in "
                                  "/proc/ioports, /proc/sys/dev/parport or among the PCI parallel "
                                  "port cards of 'lspci -v'); direct I/O drives only parallel "
                                  "ports, since writes elsewhere can reach a disk controller or "
                                  "reset the machine"),
                     legacy::Hex(base));
}

bool InParallelPortBlock(std::uint32_t address, const std::vector<PortBlock>& blocks) {
  return std::any_of(blocks.begin(), blocks.end(), [address](const PortBlock& b) {
    // Both ends belong to the block, so 0x77A counts as inside 0x778 to 0x77A.
    return address >= b.first && address <= b.last;
  });
}

}  // namespace sidpanel
