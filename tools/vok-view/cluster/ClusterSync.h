#pragma once
// The cluster's communication, over MPI's world: who this process is, the head node's record
// broadcast to every rank, variable-sized bytes after it, the barrier before a swap, pictures
// sent to the head node, and the abort that ends every rank. One per process; MPI is set up by
// the constructor and finished by the destructor.
//   - constructor: throws std::runtime_error when MPI cannot start
//   - Abort: ends every rank of the run with the code (MPI's abort); does not return

#include <osg/Image>
#include <osg/ref_ptr>
#include <string>

#include "ClusterFrame.h"

class ClusterSync {
public:
    ClusterSync(int& argc, char**& argv);
    ~ClusterSync();
    ClusterSync(const ClusterSync&) = delete;
    ClusterSync& operator=(const ClusterSync&) = delete;

    int Rank() const { return _rank; }
    int Size() const { return _size; }
    bool Head() const { return _rank == 0; }

    // Rank 0's frame into every rank's.
    void Broadcast(ClusterFrame& frame);
    // Rank 0's bytes into every rank's (their size first).
    void Broadcast(std::string& bytes);
    // Rank 0's value to every rank.
    int Broadcast(int value);
    // The largest of every rank's value, on every rank.
    int Largest(int value);
    void Barrier();
    // A picture to rank 0, and there from rank, each tagged with the view's place.
    void Send(const osg::Image& picture, int tag);
    osg::ref_ptr<osg::Image> Receive(int rank, int tag);
    [[noreturn]] void Abort(int code);

    // Seconds on MPI's clock.
    static double Now();

private:
    int _rank = 0;
    int _size = 1;
};
