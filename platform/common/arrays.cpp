// Zero-filled numeric arrays of up to four dimensions, with the fatal index rule.
#include "platform/common/internal.h"

#include <algorithm>
#include <new>

namespace {

// No game array comes near this; a bigger one is a broken size, ended as if
// memory had run out instead of taking the machine down with it.
constexpr long long element_limit = 1LL << 26;

// The sizes that were given: a first size below 1 gives none (no elements),
// and the defaulted trailing sizes are not dimensions.
std::vector<int> given_sizes(int size1, int size2, int size3, int size4)
{
    std::vector<int> sizes;
    if (size1 < 1) {
        return sizes;
    }
    sizes.push_back(size1);
    for (const int size : { size2, size3, size4 }) {
        if (size == -1) {
            break;
        }
        // A later size below 1 is a dimension with no elements.
        sizes.push_back(size < 1 ? 0 : size);
    }
    return sizes;
}

long long element_count(const std::vector<int>& sizes)
{
    if (sizes.empty()) {
        return 0;
    }
    long long count = 1;
    for (const int size : sizes) {
        count *= size;
        if (count > element_limit) {
            fatal_error(fatal_no_memory);
        }
    }
    return count;
}

std::vector<float> zeroed_cells(long long count)
{
    try {
        return std::vector<float>(static_cast<size_t>(count), 0.0f);
    } catch (const std::bad_alloc&) {
        fatal_error(fatal_no_memory);
    }
}

// Place of an element in cells, first index varying slowest.
long long offset_of(const std::vector<int>& sizes, const std::vector<int>& index)
{
    long long offset = 0;
    for (size_t d = 0; d < sizes.size(); ++d) {
        offset = offset * sizes[d] + index[d];
    }
    return offset;
}

// Copies every element whose index lies inside both sizes (of one dimension count).
void copy_overlap(const NumArray& from, std::vector<float>& cells, const std::vector<int>& sizes)
{
    const size_t dims = sizes.size();
    std::vector<int> common(dims);
    for (size_t d = 0; d < dims; ++d) {
        common[d] = std::min(from.sizes[d], sizes[d]);
        if (common[d] == 0) {
            return;
        }
    }
    std::vector<int> index(dims, 0);
    while (true) {
        cells[static_cast<size_t>(offset_of(sizes, index))]
            = from.cells[static_cast<size_t>(offset_of(from.sizes, index))];
        size_t d = dims;
        while (d > 0) {
            --d;
            if (++index[d] < common[d]) {
                break;
            }
            index[d] = 0;
            if (d == 0) {
                return;
            }
        }
    }
}

} // namespace

float& NumArray::at(int i)
{
    if (sizes.size() != 1 || i < 0 || i >= sizes[0]) {
        fatal_error(fatal_index_outside);
    }
    return cells[static_cast<size_t>(i)];
}

float& NumArray::at(int i, int j)
{
    if (sizes.size() != 2 || i < 0 || i >= sizes[0] || j < 0 || j >= sizes[1]) {
        fatal_error(fatal_index_outside);
    }
    return cells[static_cast<size_t>(i) * static_cast<size_t>(sizes[1]) + static_cast<size_t>(j)];
}

int NumArray::size(int dimension) const
{
    if (dimension < 0 || dimension >= static_cast<int>(sizes.size())) {
        return 0;
    }
    return sizes[static_cast<size_t>(dimension)];
}

void array_dim(NumArray& array, int size1, int size2, int size3, int size4)
{
    std::vector<int> sizes = given_sizes(size1, size2, size3, size4);
    std::vector<float> cells = zeroed_cells(element_count(sizes));
    array.sizes = std::move(sizes);
    array.cells = std::move(cells);
}

void array_redim(NumArray& array, int size1, int size2, int size3, int size4)
{
    std::vector<int> sizes = given_sizes(size1, size2, size3, size4);
    std::vector<float> cells = zeroed_cells(element_count(sizes));
    if (!sizes.empty() && sizes.size() == array.sizes.size()) {
        copy_overlap(array, cells, sizes);
    }
    array.sizes = std::move(sizes);
    array.cells = std::move(cells);
}
