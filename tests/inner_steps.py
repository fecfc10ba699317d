"""The inner steps of both sorts, transcribed from the literal routines on their own: every
element comparison and every exchange, call by call in the order of --trace. The trace page's
inner steps are held to these."""


def replay(arr, first, record):
    """What both transcriptions share, over arr, whose elements start at slot `first`: the
    positions from step 0 (name, array, comparisons, exchanges) and the counts, with note(kind),
    which counts one comparison or exchange as the next inner step of the current call and records
    the array, and exchange(a, b), the literal exchange, counted."""
    positions = [("0", arr[first:], 0, 0)]
    count = {"call": 0, "inner": 0, "comparisons": 0, "exchanges": 0}

    def note(kind):
        count[kind] += 1
        count["inner"] += 1
        if record:
            positions.append(("%d.%d" % (count["call"], count["inner"]), arr[first:],
                              count["comparisons"], count["exchanges"]))

    def exchange(a, b):
        arr[a], arr[b] = arr[b], arr[a]
        note("exchanges")

    return positions, count, note, exchange


def heap_positions(elements, record=True):
    """The positions of heapsorter's page in inner mode, from step 0: (name, array, comparisons,
    exchanges), named K.J for inner step J of call K, or K for a call without inner steps; and the
    totals. Without `record` only the totals."""
    arr = [None] + list(elements)
    n = len(elements)
    positions, count, note, exchange = replay(arr, 1, record)

    def call():
        count["call"] += 1
        count["inner"] = 0

    def end_call():
        if count["inner"] == 0 and record:
            positions.append((str(count["call"]), arr[1:], count["comparisons"],
                              count["exchanges"]))

    def sift_down(k, m):
        left, right, smallest = 2 * k, 2 * k + 1, k
        if left <= m:
            less = arr[left] < arr[smallest]
            note("comparisons")
            if less:
                smallest = left
        if right <= m:
            less = arr[right] < arr[smallest]
            note("comparisons")
            if less:
                smallest = right
        if smallest != k:
            exchange(k, smallest)
            sift_down(smallest, m)

    def traced(routine, *args):
        call()
        routine(*args)
        end_call()

    for k in range((n + 1) // 2, 0, -1):
        traced(sift_down, k, n)
    traced(lambda: None)
    traced(exchange, 1, n)
    for m in range(n - 1, 1, -1):
        traced(sift_down, 1, m)
        traced(exchange, 1, m)
    return positions, (count["comparisons"], count["exchanges"])


def quick_positions(elements, record=True):
    """As heap_positions, for quicksorter: each partition's comparisons arr[j] <= pivot and
    exchanges, the calls in the order of the recursion, the left range first."""
    arr = list(elements)
    positions, count, note, exchange = replay(arr, 0, record)

    def partition(low, high):
        count["call"] += 1
        count["inner"] = 0
        pivot = arr[high]
        i = low - 1
        for j in range(low, high):
            less = arr[j] <= pivot
            note("comparisons")
            if less:
                i += 1
                exchange(i, j)
        exchange(i + 1, high)
        return i + 1

    # The recursion on a stack of its own, in the same order: the left range before the right.
    ranges = [(0, len(arr) - 1)]
    while ranges:
        low, high = ranges.pop()
        if low < high:
            p = partition(low, high)
            ranges.append((p + 1, high))
            ranges.append((low, p - 1))
    return positions, (count["comparisons"], count["exchanges"])
