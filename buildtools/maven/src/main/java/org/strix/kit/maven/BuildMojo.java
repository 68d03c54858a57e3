package org.strix.kit.maven;

import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

import org.apache.maven.execution.MavenSession;
import org.apache.maven.plugin.AbstractMojo;
import org.apache.maven.plugin.MojoExecutionException;
import org.apache.maven.plugin.MojoFailureException;
import org.apache.maven.plugins.annotations.LifecyclePhase;
import org.apache.maven.plugins.annotations.Mojo;
import org.apache.maven.plugins.annotations.Parameter;
import org.apache.maven.project.MavenProject;
import org.strix.kit.BuildRequest;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;
import org.strix.kit.config.IniFilter;

/**
 * Makes the project's Windows launcher from a kit INI. Every rule and every
 * word is the kit's: its refusals fail the build with its own lines, its
 * warnings become Maven warnings; the output's folder is made. Only the {@code ${...}} in the INI's values are the
 * plugin's, filled in from the project before the kit sees the text.
 */
@Mojo(name = "build", defaultPhase = LifecyclePhase.PACKAGE, threadSafe = true)
public final class BuildMojo extends AbstractMojo {
    /** The value of {@code jar} that asks for no default jar at all. */
    static final String NO_JAR = "none";

    /** The kit INI; relative to the project's folder. */
    @Parameter(property = "strix.ini", required = true)
    private File ini;

    /** The launcher to write. */
    @Parameter(property = "strix.output", defaultValue = "${project.build.directory}/${project.build.finalName}.exe",
               required = true)
    private File output;

    /**
     * The jar put inside the launcher when the INI names no {@code jar =}:
     * by default the project's main artifact; {@code none} for none.
     */
    @Parameter(property = "strix.jar")
    private String jar;

    /** Another launcher to start from; by default the kit's own. */
    @Parameter(property = "strix.base")
    private File base;

    /** Skips the goal. */
    @Parameter(property = "strix.skip", defaultValue = "false")
    private boolean skip;

    /** A signing command, run as {@code strix-kit sign} runs it: {@code {in}} and {@code {out}} are filled in. */
    @Parameter
    private List<String> signCommand;

    @Parameter(defaultValue = "${project}", readonly = true, required = true)
    private MavenProject project;

    @Parameter(defaultValue = "${session}", readonly = true, required = true)
    private MavenSession session;

    @Override
    public void execute() throws MojoExecutionException, MojoFailureException {
        if (skip) {
            getLog().info("Skipping the launcher (skip is set)");
            return;
        }
        BuildRequest request = new BuildRequest(ini).output(output).defaultJar(defaultJar()).base(base)
                .iniText(filteredText(ini.toPath())).signCommand(signCommand).createFolder(true);
        try {
            Kit.build(request).warnings().forEach(getLog()::warn);
        } catch (KitFailure failure) {
            if (failure.isRefusal()) {
                throw new MojoFailureException(failure.getMessage());
            }
            throw new MojoExecutionException(failure.getMessage());
        }
        getLog().info("Built " + output);
    }

    /** The project's main artifact unless {@code jar} says otherwise. */
    private Path defaultJar() {
        if (jar != null && !jar.isBlank()) {
            return NO_JAR.equals(jar.trim()) ? null : project.getBasedir().toPath().resolve(jar.trim());
        }
        File artifact = project.getArtifact() == null ? null : project.getArtifact().getFile();
        if (artifact != null && artifact.isFile()) {
            return artifact.toPath();
        }
        getLog().info("The project's main artifact is not built (yet): the launcher holds only the INI's jar, if any");
        return null;
    }

    /**
     * The INI with the project's properties filled in, or null when the kit
     * is to read the file itself: it names no property, or it is not UTF-8,
     * which the kit refuses in its own words.
     */
    private String filteredText(Path iniPath) throws MojoExecutionException, MojoFailureException {
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(iniPath);
        } catch (IOException e) {
            // The kit says why it cannot read the file.
            return null;
        }
        String text;
        try {
            text = StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).decode(ByteBuffer.wrap(bytes)).toString();
        } catch (CharacterCodingException e) {
            return null;
        }
        if (!IniFilter.mentionsProperties(text) || IniFilter.hasBareCarriageReturn(text)) {
            return null;
        }
        IniFilter.Outcome outcome = IniFilter.filter(text, new ProjectProperties(project, session)::value);
        if (!outcome.problems().isEmpty()) {
            throw new MojoFailureException("The INI's properties could not be filled in:\n"
                    + String.join("\n", outcome.problemLines(iniPath.toString())));
        }
        return outcome.text();
    }
}
