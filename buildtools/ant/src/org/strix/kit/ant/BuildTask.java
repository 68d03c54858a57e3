package org.strix.kit.ant;

import java.io.File;
import java.util.ArrayList;
import java.util.List;

import org.apache.tools.ant.BuildException;
import org.apache.tools.ant.Project;
import org.apache.tools.ant.Task;
import org.strix.kit.BuildRequest;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;

/**
 * Ant task that makes a Windows launcher from a kit INI:
 * {@code <strix ini="app.ini" output="dist/App.exe" jar="dist/app.jar"/>}, signed with nested
 * {@code <signarg value="..."/>} elements as {@code strix-kit sign} runs them. Every rule and
 * every word is the kit's: a failure fails the build with the kit's lines, a warning is logged
 * as one; the output's folder is made.
 */
public class BuildTask extends Task {
    private File ini;
    private File output;
    private File jar;
    private File base;
    private final List<SignArg> signCommand = new ArrayList<>();

    /** The kit INI (required). */
    public void setIni(File ini) {
        this.ini = ini;
    }

    /** The launcher to write (required). */
    public void setOutput(File output) {
        this.output = output;
    }

    /** The jar put inside the launcher when the INI names no {@code jar =}. */
    public void setJar(File jar) {
        this.jar = jar;
    }

    /** Another launcher to start from; by default the kit's own. */
    public void setBase(File base) {
        this.base = base;
    }

    /** One argument of the signing command, {@code {in}} and {@code {out}} filled in. */
    public SignArg createSignArg() {
        SignArg arg = new SignArg();
        signCommand.add(arg);
        return arg;
    }

    /** {@code <signarg value="..."/>}. */
    public static class SignArg {
        private String value = "";

        public void setValue(String value) {
            this.value = value;
        }
    }

    @Override
    public void execute() {
        List<String> sign = new ArrayList<>();
        signCommand.forEach(arg -> sign.add(arg.value));
        try {
            Kit.build(new BuildRequest(ini).output(output).defaultJar(jar).base(base).signCommand(sign)
                    .createFolder(true)).warnings().forEach(warning -> log(warning, Project.MSG_WARN));
        } catch (KitFailure failure) {
            throw new BuildException(failure.getMessage(), getLocation());
        }
        log("Built " + output);
    }
}
