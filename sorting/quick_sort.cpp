#include "sorting/quick_sort.h"

#include "sorting/exchange.h"

int partition(int* arr, int low, int high) {
    const int pivot = arr[high];
    // Invariant: arr[low..i] <= pivot and arr[i+1..j-1] > pivot.
    int i = low - 1;
    for (int j = low; j < high; ++j) {
        if (arr[j] <= pivot) {
            ++i;
            exchange(&arr[i], &arr[j]);
        }
    }
    exchange(&arr[i + 1], &arr[high]);
    return i + 1;
}

void quick_sort(int* arr, int low, int high) {
    // Sorted, reverse or all-equal input splits off one element per partition. Recursing into the
    // shorter side and looping over the longer one keeps the stack at about log2(n) frames in that
    // case too; the two sides are disjoint, so the final array is the same in either order.
    while (low < high) {
        const int p = partition(arr, low, high);
        if (p - low < high - p) {
            quick_sort(arr, low, p - 1);
            low = p + 1;
        } else {
            quick_sort(arr, p + 1, high);
            high = p - 1;
        }
    }
}
