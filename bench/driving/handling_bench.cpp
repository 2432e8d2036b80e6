// How each catalogue car drives: one row per car, the figures as columns. The time column is what
// the car's trials cost to simulate; the figures are the point.
//
//   price       catalogue price
//   s0..s3      seconds 0-100 km/h with engine stage 0..3 fitted
//   s3t3        ... engine stage 3 and turbo stage 3
//   top         km/h full throttle settles at; catalogue the catalogue's topSpeed
//   stopM       metres full reverse input takes to stop the car from 100 km/h
//   revTop      fastest reverse, km/h
//   coast       km/h lost coasting 5 s from 100 km/h
//   glanceHit   km/h the car meets a wall 15 degrees off its heading at, under full throttle
//   glance      km/h one second later; glanceAlong of that along the wall
//   wallRpm     fastest driven wheel with full throttle held, 2 s after hitting a wall head on at 96 km/h
//   s3t3Off, wallRpmOff  the same with traction control switched off
//
// Fixed 0.02 s steps, flat ground, the real templates, controller and stage loader, full input.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "content/car_catalogue.h"
#include "tests/support/handling_trial.h"

namespace {

void carTrials(benchmark::State& state, int car) {
    const content::CarEntry entry = content::carCatalogue().at(static_cast<size_t>(car));
    const handling::Setup stock{.car = car};
    handling::Setup noAid = stock;
    noAid.tractionControl = false;
    for (auto _ : state) {
        state.counters["price"] = entry.price;
        for (int stage = 0; stage <= 3; ++stage)
            state.counters["s" + std::to_string(stage)] = handling::zeroTo100({.car = car, .engineStage = stage});
        state.counters["s3t3"] = handling::zeroTo100({.car = car, .engineStage = 3, .turboStage = 3});
        state.counters["top"] = handling::topSpeed(stock);
        state.counters["catalogue"] = entry.topSpeed;
        state.counters["stopM"] = handling::reverseStopDistance(stock);
        state.counters["revTop"] = handling::reverseTopSpeed(stock);
        state.counters["coast"] = handling::coastLoss(stock);
        const handling::WallRun glance = handling::wallRun(stock, 15, 80);
        state.counters["glanceHit"] = glance.impactKmh;
        state.counters["glance"] = glance.speedAfterKmh;
        state.counters["glanceAlong"] = glance.alongWallKmh;
        state.counters["wallRpm"] = handling::wallRun(stock, 90, 96).drivenWheelRpm;
        handling::Setup tunedNoAid = noAid;
        tunedNoAid.engineStage = 3;
        tunedNoAid.turboStage = 3;
        state.counters["s3t3Off"] = handling::zeroTo100(tunedNoAid);
        state.counters["wallRpmOff"] = handling::wallRun(noAid, 90, 96).drivenWheelRpm;
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<content::CarEntry> cars = content::carCatalogue();
    for (size_t i = 0; i < cars.size(); ++i)
        benchmark::RegisterBenchmark(("Handling/" + cars[i].name).c_str(), carTrials, static_cast<int>(i))
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    // One row per car reads as a table only with the counters in columns.
    std::vector<char*> args(argv, argv + argc);
    std::string tabular = "--benchmark_counters_tabular=true";
    args.push_back(tabular.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
