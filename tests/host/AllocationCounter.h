#pragma once
// Counts global operator new calls made on the current thread while a CountAllocations scope
// is alive. The replacement operators live in AllocationCounter.cpp.
namespace bf::test {

class CountAllocations
{
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    // Allocations seen on this thread since construction.
    long count() const;

private:
    long start_;
};

}  // namespace bf::test
