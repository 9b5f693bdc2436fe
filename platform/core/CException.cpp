/*
 * Throws by value, so handlers should catch by reference.
 */
#include "platform/core/CException.h"

void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowResourceException() { throw CResourceException(); }
