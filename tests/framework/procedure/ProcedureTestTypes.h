/*
 * Supplies the two procedures that the procedure tests run, plus a type that is not one. The hooks
 * write their line first and then call ProcedureBase, so journal order is call order. Updates are
 * counted instead of written, which keeps exact journal comparisons independent of the number of
 * frames.
 */
#pragma once
// Procedures that record their hooks in the probe journal, so that they interleave with frame callbacks.

#include <string>

#include "engine/core/Type.h"
#include "framework/procedure/IProcedureManager.h"
#include "framework/procedure/ProcedureBase.h"
#include "tests/support/ProbeBehaviour.h"

namespace procedure_test {

class Recording : public VovavAzurav::ProcedureBase {
public:
    int updates = 0;
    float lastRealElapse = 0;

protected:
    void OnInit(VovavAzurav::ProcedureOwner* owner) override {
        Record("OnInit");
        ProcedureBase::OnInit(owner);
    }
    void OnEnter(VovavAzurav::ProcedureOwner* owner) override {
        Record("OnEnter");
        ProcedureBase::OnEnter(owner);
    }
    void OnUpdate(VovavAzurav::ProcedureOwner* owner, float elapse, float realElapse) override {
        ++updates;
        lastRealElapse = realElapse;
        ProcedureBase::OnUpdate(owner, elapse, realElapse);
    }
    void OnLeave(VovavAzurav::ProcedureOwner* owner, bool isShutdown) override {
        Record(isShutdown ? "OnLeave(true)" : "OnLeave(false)");
        ProcedureBase::OnLeave(owner, isShutdown);
    }
    void OnDestroy(VovavAzurav::ProcedureOwner* owner) override {
        Record("OnDestroy");
        ProcedureBase::OnDestroy(owner);
    }

private:
    // GetType gives the concrete class through its ENGINE_TYPE, so the shared base still writes
    // First.OnInit or Second.OnInit. Tests compare these strings literally.
    void Record(const char* hook) { test_support::ProbeBehaviour::Journal().push_back(GetType().Name() + "." + hook); }
};

class First : public Recording {
    ENGINE_TYPE(First)
};
class Second : public Recording {
    ENGINE_TYPE(Second)
};

// A registered type that can be made but is no procedure.
class NotAProcedure : public engine::Reflected {
    ENGINE_TYPE(NotAProcedure)
};

} // namespace procedure_test
