/*
 * Turns each lifecycle hook into one line of text, so that a test can compare a whole sequence of
 * calls at once. Several recorders may share a journal, which then shows the order across objects.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

// A component that writes "<object>.<hook>" to a shared journal for each hook it receives.
class Recorder : public engine::Component {
public:
    // The journal is not owned. It must outlive the component, whose OnDisable and OnDestroy still
    // write to it.
    explicit Recorder(std::vector<std::string>* journal_) : journal(journal_) {}
    std::vector<std::string>* journal;

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }

private:
    void note(const char* hook) {
        // A null journal makes the recorder silent.
        if (journal) {
            journal->push_back(name() + "." + hook);
        }
    }
};
