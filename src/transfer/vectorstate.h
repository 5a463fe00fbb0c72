#pragma once
// Qt's XML reader leaves the upper halves of the CPU's vector registers in
// use when it returns. On many Intel processors every ordinary SSE
// instruction run after that (SQLite's, Qt's, ours) carries a false
// dependency on those halves until something clears them, and nothing in
// the import does: a commit of 100,000 entries ran some 25% slower after a
// workbook had been read than after a CSV file. Clearing them costs one
// instruction.

namespace velmora::transfer {

// Clears the upper halves of the vector registers, where the processor has
// them; does nothing elsewhere. Call it after a stretch of XML reading,
// before long work of another kind on the same thread.
void settleVectorState();

} // namespace velmora::transfer
