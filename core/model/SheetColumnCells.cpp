#include "core/model/SheetColumnCells.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/model/SheetRowSlab.h"

namespace zuva {

void SheetColumnCells::reserve(std::size_t rows, std::size_t textBytes) {
    ends_.reserve(rows);
    text_.reserve(textBytes);
}

void SheetColumnCells::append(std::string_view text) {
    if (slab_) throw std::logic_error("Packed column cells cannot grow.");
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - text_.size())
        throw std::length_error("A column of sheet rows cannot hold more than 4 GiB of text.");
    text_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void SheetColumnCells::pack(std::shared_ptr<SheetRowSlab>& slab) {
    if (slab_) return;
    static constexpr std::size_t slabBytes = std::size_t{2} << 20;
    const std::size_t endsBytes = ends_.size() * sizeof(std::uint32_t);
    const std::size_t bytes = endsBytes + text_.size();
    char* memory = slab ? slab->allocate(bytes) : nullptr;
    if (!memory) {
        if (slab) slab->releaseUnused();
        slab = std::make_shared<SheetRowSlab>(std::max(bytes, slabBytes));
        memory = slab->allocate(bytes);
    }
    // Offsets first (the memory is 4-byte aligned), then the text.
    if (endsBytes > 0) std::memcpy(memory, ends_.data(), endsBytes);
    if (!text_.empty()) std::memcpy(memory + endsBytes, text_.data(), text_.size());
    packedEnds_ = reinterpret_cast<const std::uint32_t*>(memory);
    packedText_ = memory + endsBytes;
    packedRows_ = ends_.size();
    packedTextBytes_ = text_.size();
    slab_ = slab;
    std::string().swap(text_);
    std::vector<std::uint32_t>().swap(ends_);
}

std::size_t SheetColumnCells::memoryBytes() const {
    if (slab_) return sizeof(*this) + packedRows_ * sizeof(std::uint32_t) + packedTextBytes_;
    return sizeof(*this) + text_.capacity() + ends_.capacity() * sizeof(std::uint32_t);
}

}  // namespace zuva
