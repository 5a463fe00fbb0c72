// The Qif reader over any bytes.
#include "fuzzbill.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzBill(data, size, velmora::transfer::BillFormat::Qif);
}
