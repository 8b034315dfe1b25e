/*
 * Wraps the MPI calls the cluster needs, all over MPI_COMM_WORLD with rank 0 as the root. The
 * broadcasts, Largest and Barrier are collective: each rank must make the same calls in the same
 * order, or the run can hang. Send and Receive pair one rank with rank 0.
 */
#include "ClusterSync.h"

#include <mpi.h>

#include <cstdlib>
#include <stdexcept>

ClusterSync::ClusterSync(int& argc, char**& argv) {
    if (MPI_Init(&argc, &argv) != MPI_SUCCESS) throw std::runtime_error("MPI cannot start");
    MPI_Comm_rank(MPI_COMM_WORLD, &_rank);
    MPI_Comm_size(MPI_COMM_WORLD, &_size);
}

ClusterSync::~ClusterSync() {
    // MPI cannot be used after this, so the object must outlive its users.
    MPI_Finalize();
}

void ClusterSync::Broadcast(ClusterFrame& frame) {
    MPI_Bcast(&frame, int(sizeof frame), MPI_BYTE, 0, MPI_COMM_WORLD);
}

void ClusterSync::Broadcast(std::string& bytes) {
    unsigned long long size = bytes.size();
    MPI_Bcast(&size, 1, MPI_UNSIGNED_LONG_LONG, 0, MPI_COMM_WORLD);
    bytes.resize(size);
    // After the first broadcast the ranks hold the same size, so they agree on skipping an empty
    // body.
    if (size) MPI_Bcast(bytes.data(), int(size), MPI_BYTE, 0, MPI_COMM_WORLD);
}

int ClusterSync::Broadcast(int value) {
    MPI_Bcast(&value, 1, MPI_INT, 0, MPI_COMM_WORLD);
    return value;
}

int ClusterSync::Largest(int value) {
    int largest = value;
    MPI_Allreduce(&value, &largest, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
    return largest;
}

void ClusterSync::Barrier() {
    MPI_Barrier(MPI_COMM_WORLD);
}

void ClusterSync::Send(const osg::Image& picture, int tag) {
    // The packing is sent because it pads the rows: 3 x 2 RGB pixels take 18 bytes at packing 1
    // but 24 at packing 4.
    const int header[4] = {picture.s(), picture.t(), int(picture.getPacking()),
                           int(picture.getTotalSizeInBytes())};
    MPI_Send(header, 4, MPI_INT, 0, tag, MPI_COMM_WORLD);
    MPI_Send(picture.data(), header[3], MPI_BYTE, 0, tag, MPI_COMM_WORLD);
}

osg::ref_ptr<osg::Image> ClusterSync::Receive(int rank, int tag) {
    int header[4] = {};
    MPI_Recv(header, 4, MPI_INT, rank, tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    osg::ref_ptr<osg::Image> picture = new osg::Image;
    picture->allocateImage(header[0], header[1], 1, GL_RGB, GL_UNSIGNED_BYTE, header[2]);
    // header[3] bytes go into this buffer next, so the sizes must match first.
    if (int(picture->getTotalSizeInBytes()) != header[3])
        throw std::runtime_error("a picture from rank " + std::to_string(rank) +
                                 " has the wrong size");
    MPI_Recv(picture->data(), header[3], MPI_BYTE, rank, tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return picture;
}

void ClusterSync::Abort(int code) {
    MPI_Abort(MPI_COMM_WORLD, code);
    // MPI_Abort is not declared noreturn; this keeps the promise made by Abort.
    std::exit(code);
}

double ClusterSync::Now() {
    return MPI_Wtime();
}
